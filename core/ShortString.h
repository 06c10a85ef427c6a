#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/DataFileText.h"

namespace corvane {

// Length of the longest prefix of `text` that fits into `capacity` bytes. On
// UTF-8 systems the cut never splits a multi-byte character; a byte sequence
// that is not UTF-8 is cut at the capacity (backing off at most three
// continuation bytes, the most a character can have).
std::size_t fittingLength(std::string_view text, std::size_t capacity);

// A fixed-capacity text as stored in the data files: a length byte followed by
// N character bytes. Assigning writes only the length byte and the characters;
// the bytes behind them keep whatever they held, exactly as in the files.
template <std::size_t N>
struct ShortString {
    static_assert(N > 0 && N <= 255);
    static constexpr std::size_t capacity = N;

    std::uint8_t length;
    char chars[N];

    ShortString& operator=(std::string_view text) {
        const std::size_t n = fittingLength(text, N);
        std::memcpy(chars, text.data(), n);
        length = static_cast<std::uint8_t>(n);
        return *this;
    }

    // Stores a program text as the data files hold texts, keeping as many
    // of its bytes there as fit; a character that the system's code page
    // cannot hold is stored as '?' (the windows refuse such texts first).
    void assignText(std::string_view text) { *this = os::toDataFileBytesLossy(text); }

    // A length byte above the capacity (only a foreign file can hold one) reads
    // as the capacity.
    std::string_view view() const { return {chars, std::min<std::size_t>(length, N)}; }
    std::string str() const { return std::string(view()); }
    // The text it holds, in the program's encoding.
    std::string text() const { return os::fromDataFileBytes(str()); }
    bool empty() const { return length == 0; }
};

}  // namespace corvane
