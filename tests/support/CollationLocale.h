#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

// Sets an environment variable while it lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* variable, const std::string& value) : m_variable(variable) {
        if (const char* saved = std::getenv(variable)) {
            m_saved = saved;
        }
        ::setenv(variable, value.c_str(), 1);
    }
    ~EnvironmentOverride() {
        if (m_saved) {
            ::setenv(m_variable, m_saved->c_str(), 1);
        } else {
            ::unsetenv(m_variable);
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* m_variable;
    std::optional<std::string> m_saved;
};

// Makes `name` the locale whose collation listings follow while it lives, so
// that a test does not depend on the locale it was started in.
class CollationLocale : public EnvironmentOverride {
public:
    explicit CollationLocale(const std::string& name) : EnvironmentOverride("LC_ALL", name) {}
};

// Names whose order shows the rule: letter case plays no part, accented
// letters sit beside their base letters, "ß" weighs as "ss", and punctuation
// and digits come before letters. In that order.
inline const std::vector<std::string> OrderedNames{"_x", "1a", "a b", "a.b",  "àb", "ab1",
                                                   "æ",  "af", "b",   "EA",   "eb", "Éz",
                                                   "sr", "ß",  "st",  "Zeta", "Ω"};

}  // namespace corvane::test
