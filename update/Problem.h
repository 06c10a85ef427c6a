#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace corvane::update {

// A refusal or failure of one of a few kinds, with a detail that names what
// it is about (a field, a path, a version).
template <typename KindOf>
class Problem : public std::runtime_error {
public:
    using Kind = KindOf;

    Problem(Kind kind, std::string detail)
        : std::runtime_error(detail), m_kind(kind), m_detail(std::move(detail)) {}

    Kind kind() const { return m_kind; }
    const std::string& detail() const { return m_detail; }

private:
    Kind m_kind;
    std::string m_detail;
};

}  // namespace corvane::update
