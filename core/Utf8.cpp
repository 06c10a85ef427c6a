/*
 * Converts between code points and UTF-8 bytes and checks texts. Decoding and validation share
 * nextCharacter, which advances the caller's index, while hasControlCharacter scans raw bytes
 * without validating them. No state is kept between calls.
 */
#include "core/Utf8.h"

namespace corvane {

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Needs i < bytes.size(). At least the lead byte is consumed, even on failure; a byte that breaks
// a sequence is left unread, so decoding can resume there.
char32_t nextCharacter(std::string_view bytes, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return InvalidCharacter;
    }
    for (; more > 0; --more) {
        if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            return InvalidCharacter;
        }
        c = (c << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
    }
    // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values past
    // U+10FFFF are no characters either.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return InvalidCharacter;
    }
    return c;
}

bool hasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are encoded as C2 80 to C2 9F.
        const bool c1 =
            c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

bool isValidUtf8(std::string_view bytes) {
    // No increment is needed, since nextCharacter moves i.
    for (std::size_t i = 0; i < bytes.size();) {
        if (nextCharacter(bytes, i) == InvalidCharacter) {
            return false;
        }
    }
    return true;
}

}  // namespace corvane
