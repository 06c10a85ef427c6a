#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The small description file of our own that an exported archive carries
// beside the shard's files, so that an import knows the shard's name and
// executable. UTF-8 text, one "key=value" a line after a versioned first
// line:
//
//     Corvane shard 1
//     name=Alpha
//     executable=client.exe
//
// It is read as outside input: limited in size, unknown keys ignored (a
// later version may add some), and anything else out of place makes it bad.
namespace corvane::archive {

inline constexpr std::string_view DescriptionFileName = "corvane-shard.txt";
inline constexpr std::size_t LongestDescription = 4096;

struct ShardDescription {
    std::string name;        // empty when the file names none
    std::string executable;  // likewise
};

// The description that `text` holds; nothing when it is bad: longer than
// LongestDescription, not UTF-8, a first line other than "Corvane shard N",
// a line without "=", a key given twice, a control character, a name that
// the shard list cannot hold or an executable that is no bare file name.
std::optional<ShardDescription> parseDescription(std::string_view text);

// The file's text for `description`, with CR LF line ends.
std::string formatDescription(const ShardDescription& description);

}  // namespace corvane::archive
