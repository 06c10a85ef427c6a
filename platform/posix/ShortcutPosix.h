#pragma once

#include <string>
#include <string_view>

// The POSIX shortcut: a desktop entry per shard in the user's applications
// directory, running `corvane --start NAME`. The parts that the shortcut's
// tests check on their own.
namespace corvane::os::posix {

// One argument of an Exec line: quoted when it holds a reserved character,
// with the characters that stay special inside quotes escaped and % doubled.
std::string quoteExecArgument(std::string_view argument);

// A value of the string type: backslash, newline, tab and carriage return
// escaped, and a leading or trailing space written as \s so that it stays.
std::string escapeStringValue(std::string_view value);

// Whether `name` can stand in a desktop entry: valid UTF-8 without control
// characters other than tab and newline.
bool fitsDesktopEntry(std::string_view name);

// The entry's file name: "corvane-" and the name with every byte other than
// an ASCII letter, digit or "-" written as "_" and two hex digits, so that
// different names never share a file; a very long name is cut and ends with
// a hash of the whole name instead.
std::string shortcutFileName(std::string_view shardName);

// What the shortcut runs: the program (its name on the PATH or its full
// path) and the data directory to pass, empty for the default one.
struct ShortcutTarget {
    std::string program;
    std::string dataDirectory;
};

// The whole desktop entry for starting `shardName`.
std::string desktopEntryFor(std::string_view shardName, const ShortcutTarget& target);

// "corvane" when the program found under that name on `searchPath` (a PATH
// value) is `executable` itself, else the full path of `executable`.
std::string programForShortcut(const std::string& executable, std::string_view searchPath);

// Writes the shortcut for `shardName` into `applicationsDirectory`, creating
// it when missing, and returns the file's path. Throws IoError when the entry
// cannot be written, std::invalid_argument when the name cannot stand in it.
std::string writeShortcut(std::string_view shardName, const ShortcutTarget& target,
                          const std::string& applicationsDirectory);

}  // namespace corvane::os::posix
