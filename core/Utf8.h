#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 taken apart character by character and put together again, for the
// texts that come from outside (archives' names, description files) and
// the way they are shown.
namespace corvane {

// What nextCharacter gives for bytes that are no UTF-8.
inline constexpr char32_t InvalidCharacter = 0xFFFFFFFF;

// The character that starts at `i`, moving `i` past it; InvalidCharacter
// for bytes that are no well-formed UTF-8 (overlong forms and surrogates
// included), moving `i` past the first of them at least.
char32_t nextCharacter(std::string_view bytes, std::size_t& i);

// Appends `c` to `text` as UTF-8.
void appendUtf8(std::string& text, char32_t c);

bool isValidUtf8(std::string_view bytes);

// Whether `text` holds a control character: C0, DEL, or C1 (U+0080 to
// U+009F, in UTF-8 0xC2 0x80 to 0xC2 0x9F).
bool hasControlCharacter(std::string_view text);

}  // namespace corvane
