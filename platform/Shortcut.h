#pragma once

#include <string>
#include <string_view>

// Shortcuts that start one shard from the user's menu: a desktop entry in
// the user's applications directory on Linux, a Start-menu shortcut (.lnk)
// on Windows, each running this program with --start NAME in the data
// directory. The command line and the window both write them.
namespace corvane::os {

// Writes the shortcut that starts the shard `shardName` with this program
// and the data directory `dataDirectory`, replacing the one written before
// for the same name, and returns the shortcut file's path. Throws
// std::invalid_argument when this system's shortcuts cannot hold the name,
// IoError when the shortcut cannot be written, std::runtime_error when the
// user has no menu directory to put it in.
std::string writeShardShortcut(std::string_view shardName, const std::string& dataDirectory);

}  // namespace corvane::os
