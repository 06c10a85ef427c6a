#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// A hash of the whole name (64-bit FNV-1a) in 16 hex digits, which ends a
// file name cut short so that it still differs from other names'.
inline std::string nameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hexDigits(hash, 16);
}

}  // namespace corvane::os
