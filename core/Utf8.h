#pragma once

#include <string>
#include <string_view>

// UTF-8 taken apart and put together, for texts that must be UTF-8 (an
// archive's entry names, the side file of shard options) while the core
// keeps every text as the bytes it was given.
namespace corvane {

// What nextUtf8Character gives for bytes that are no well-formed UTF-8.
inline constexpr char32_t InvalidCharacter = 0xFFFFFFFF;

// The character that starts at `i`, moving `i` past it; InvalidCharacter for
// bytes that are no well-formed UTF-8 (overlong forms and surrogates
// included).
char32_t nextUtf8Character(std::string_view bytes, std::size_t& i);

// Appends the UTF-8 form of `c` to `text`.
void appendUtf8(std::string& text, char32_t c);

bool isValidUtf8(std::string_view bytes);

}  // namespace corvane
