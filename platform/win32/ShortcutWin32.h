#pragma once

#include <string>
#include <string_view>

// The Windows shortcut: a shell link (.lnk) per shard in the user's
// Start-menu Programs folder, running this program with --start NAME in the
// data directory. The parts that the shortcut's tests check on their own.
namespace corvane::os::win32 {

// One argument of a Windows command line, quoted where needed so that the C
// runtime's split (and CommandLineToArgvW's) gives it back exactly: spaces,
// tabs and quotes inside quotes, backslashes doubled only before a quote.
// A UTF-8 character is never split.
std::string quoteArgument(std::string_view argument);

// The link's file name, which the Start menu shows: "Corvane - NAME.lnk",
// with each character that a file name cannot hold, and "%", written as
// "%" and two hex digits, so that different names never share a file (but
// for letter case, which Windows file names ignore); a very long name is
// cut and ends with a hash of the whole name instead.
std::string shortcutFileName(std::string_view shardName);

// What the link starts: the program, in the data directory.
struct ShortcutTarget {
    std::string program;
    std::string dataDirectory;
};

// Writes the link for `shardName` into `folder` and returns its path. Throws
// IoError when the link cannot be written, std::invalid_argument when the
// name is empty or too long for a link's arguments.
std::string writeShortcut(std::string_view shardName, const ShortcutTarget& target,
                          const std::string& folder);

}  // namespace corvane::os::win32
