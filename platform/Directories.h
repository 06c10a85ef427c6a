#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Copy.h"

// Operating-system services for keeping a game's original files aside and
// putting them back: each reports failure with the system's reason.
namespace corvane::os {

enum class KeepAs {
    LinkWherePossible,  // a hard link, or a copy where no link can be made
    Copy,               // always a copy, for a file that will be written in place
};

// Makes `path` another name of the existing file `existing`: a hard link,
// or, across file systems, where links are not possible or where `keepAs`
// asks for it, a copy with its bytes, permission bits and modification time.
// A symbolic link is kept as the link itself. Fails when `path` exists.
OsResult linkOrCopy(const std::string& existing, const std::string& path,
                    KeepAs keepAs = KeepAs::LinkWherePossible);

// Moves `from` to `to`, replacing `to` whatever its mode: a rename, or
// across file systems a copy (of the link itself, for a symbolic link)
// followed by removing `from`.
OsResult moveReplacing(const std::string& from, const std::string& to);

// Removes the file `path`; removing a file that is not there succeeds.
OsResult removeFile(const std::string& path);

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
