#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ShardOptions.h"

// The small description file of our own that an exported archive carries
// beside the shard's files, so that an import knows the shard's name and
// executable, and the shard's own options (its client's arguments and
// environment, its update subscription: see isCarriedKey), each under its
// key, a list's items one a line. UTF-8 text, one "key=value" a line after a
// versioned first line:
//
//     Corvane shard 1
//     name=Alpha
//     executable=client.exe
//     argument=-ip
//     argument=127.0.0.1
//
// It is read as outside input: limited in size, unknown keys ignored (a
// later version may add some, and the player's own options, which name the
// machine's folders and programs, never come from an archive), and anything
// else out of place makes it bad.
namespace corvane::archive {

inline constexpr std::string_view DescriptionFileName = "corvane-shard.txt";
inline constexpr std::size_t LongestDescription = 65536;

struct ShardDescription {
    std::string name;        // empty when the file names none
    std::string executable;  // likewise
    ShardOptions options{};  // the carried ones alone
};

// The description that `text` holds; nothing when it is bad: longer than
// LongestDescription, not UTF-8, a first line other than "Corvane shard N",
// a line without "=", a key given twice (a list's items aside), a control
// character, a name that the shard list cannot hold, an executable that is
// no bare file name or an option's value that its key refuses.
std::optional<ShardDescription> parseDescription(std::string_view text);

// The file's text for `description`, with CR LF line ends; of its options,
// the carried ones alone.
std::string formatDescription(const ShardDescription& description);

}  // namespace corvane::archive
