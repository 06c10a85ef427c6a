#pragma once

#include <clocale>
#include <string>
#include <string_view>

namespace corvane::os {

// The order in which listings show names: alphabetical without regard to
// letter case, accented letters beside their base letters, as the user's
// collation locale (LC_ALL, else LC_COLLATE, else LANG) has it. For English,
// Italian, the C and POSIX locales, and a locale that is not installed, a
// built-in table gives the Unicode collation algorithm's default order (the
// interface collator's for these) for Latin letters up to U+017F; other
// characters follow them by code point, in lower case. Any other installed
// locale orders by the C library's collation.
class NameCollation {
public:
    NameCollation();
    ~NameCollation();
    NameCollation(const NameCollation&) = delete;
    NameCollation& operator=(const NameCollation&) = delete;

    // A key that orders names as the collation does when compared as bytes;
    // names that differ only in letter case get equal keys.
    std::string key(std::string_view name) const;

private:
    std::string localeKey(std::string_view name) const;
    std::string fallbackKey(std::string_view name) const;

    locale_t m_user = nullptr;   // the user's collation, null in the fallback
    locale_t m_ctype = nullptr;  // C.UTF-8's letter case for the fallback
};

}  // namespace corvane::os
