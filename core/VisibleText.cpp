/*
 * Walks a text character by character, copying what shows plainly and spelling out the bytes of
 * everything else as backslash escapes.
 */
#include "core/VisibleText.h"

#include "core/Utf8.h"

namespace corvane {

namespace {

// The characters beyond ASCII that change how the text around them shows.
bool isInvisibleControl(char32_t c) {
    return (c >= 0x80 && c <= 0x9F)          // C1
           || c == 0x061C                    // Arabic letter mark
           || c == 0x200E || c == 0x200F     // left-to-right, right-to-left marks
           || (c >= 0x2028 && c <= 0x202E)   // line, paragraph; embeddings, overrides
           || (c >= 0x2066 && c <= 0x2069);  // isolates
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr std::string_view Short = "abtnvfr";
    // These seven codes are consecutive in ASCII, so the distance from \a indexes Short: a
    // newline, 10 - 7 = 3, gives 'n'.
    if (byte >= '\a' && byte <= '\r') {
        out += '\\';
        out += Short[byte - '\a'];
        return;
    }
    out += '\\';
    // Always three octal digits, so a digit that follows in the text cannot be read as part of the
    // escape: 0x1B gives \033.
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = nextCharacter(text, i);
        if (c == InvalidCharacter || c < 0x20 || c == 0x7F || isInvisibleControl(c)) {
            // Each byte is escaped on its own: U+202E, bytes E2 80 AE, becomes \342\200\256.
            for (std::size_t j = start; j < i; ++j) {
                appendEscaped(out, static_cast<unsigned char>(text[j]));
            }
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace corvane
