#pragma once

#include <string_view>

// Which texts the shard list file can hold. It stores one text per line
// without escaping: a CR ends a line and a Ctrl-Z ends the data, so a text
// holding either would load back as something else (part of it read as
// further lines, or the rest of the file lost). A lone LF is an ordinary
// character of a line and loads back as it was.
namespace corvane {

inline constexpr std::string_view ListLineBreakers = "\r\x1a";

// The line that ends a shard's file entries in the list file.
inline constexpr std::string_view ShardTerminator = "[ZEM FINESHARD]";

// Whether `text` loads back unchanged from a line of the shard list file.
constexpr bool fitsListLine(std::string_view text) {
    return text.find_first_of(ListLineBreakers) == std::string_view::npos;
}

// Whether `text` loads back unchanged as one of a shard's file entries: it
// must also differ from the line that ends the entries.
constexpr bool fitsFileEntry(std::string_view text) {
    return fitsListLine(text) && text != ShardTerminator;
}

}  // namespace corvane
