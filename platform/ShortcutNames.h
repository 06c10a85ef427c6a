#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Fnv1a.h"

// What the shortcut writers of every OS share to name their files.
namespace corvane::os {

// `value` as `digits` upper-case hex digits.
inline std::string hexDigits(std::uint64_t value, int digits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text(std::size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
        text[std::size_t(i)] = Digits[value & 0xF];
    }
    return text;
}

// A hash of the whole name in 16 hex digits, which ends a file name cut
// short so that it still differs from other names'.
inline std::string nameHash(std::string_view name) {
    return hexDigits(fnv1a(name), 16);
}

}  // namespace corvane::os
