#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsResult.h"

// Directories: the current one, making, listing and removing them, their
// one spelling, and the room on their file system.
namespace corvane::os {

// The process's current directory; empty when the system cannot tell it.
std::string currentDirectory();
// Makes `path` the current directory; false when that fails.
bool setCurrentDirectory(const std::string& path);
bool directoryExists(const std::string& path);

// Whether anything at all has the name `path`: a file, a directory, a link
// (not followed, so also a link that leads nowhere) or a special file.
bool entryExists(const std::string& path);

// Makes the directory `path` unless it exists.
OsResult makeDirectory(const std::string& path);

// Removes the directory `path` when it is empty; false otherwise.
bool removeEmptyDirectory(const std::string& path);

// The names of every entry directly in `directory` (hidden ones included),
// unsorted; none when it does not exist, nothing when it cannot be read.
std::optional<std::vector<std::string>> namesIn(const std::string& directory);

// Whether new files can be made in `directory`: otherwise a copy into it
// goes over the destination in place.
bool takesNewFiles(const std::string& directory);

// The directory `path` by one spelling for all: links followed, redundant
// separators and "." or ".." parts gone, with a trailing separator; `path`
// as it is when it does not exist.
std::string canonicalDirectory(const std::string& path);

// The room left on the file system that holds a directory.
struct FreeSpace {
    std::uint64_t bytes = 0;           // that an unprivileged program may still write
    std::uint64_t allocationUnit = 1;  // the unit a file's size is rounded up to
};

// The room on the file system holding `directory`; nothing when the system
// cannot tell.
std::optional<FreeSpace> freeSpace(const std::string& directory);

}  // namespace corvane::os
