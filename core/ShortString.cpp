/*
 * Picks the byte length at which a text too long for its field is cut.
 */
#include "core/ShortString.h"

namespace corvane {

std::size_t fittingLength(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) {
        return text.size();
    }
#ifdef _WIN32
    // Texts are in the single-byte ANSI code page there.
    return capacity;
#else
    const auto isUtf8Continuation = [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    };
    std::size_t cut = capacity;
    // With capacity 150 and a two-byte character at 149 and 150, text[150] is a continuation byte,
    // so cut becomes 149.
    while (cut > 0 && capacity - cut < 3 && isUtf8Continuation(text[cut])) {
        --cut;
    }
    return isUtf8Continuation(text[cut]) ? capacity : cut;
#endif
}

}  // namespace corvane
