#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Copy.h"

// Operating-system services for keeping a game's original files aside and
// putting them back: each reports failure with the system's reason.
namespace corvane::os {

// Makes `path` another name of the existing file `existing`: a hard link,
// or, across file systems or where links are not possible, a copy with its
// bytes, permission bits and modification time. A symbolic link is kept as
// the link itself. Fails when `path` exists.
OsResult linkOrCopy(const std::string& existing, const std::string& path);

// Moves `from` to `to`, replacing `to`: a rename, or across file systems a
// copy (of the link itself, for a symbolic link) followed by removing `from`.
OsResult moveReplacing(const std::string& from, const std::string& to);

// Removes the file `path`; removing a file that is not there succeeds.
OsResult removeFile(const std::string& path);

// Makes the directory `path` unless it exists.
OsResult makeDirectory(const std::string& path);

// Bytes that an unprivileged program may still write to the file system
// holding `directory`; nothing when the system cannot tell.
std::optional<std::uint64_t> freeSpace(const std::string& directory);

}  // namespace corvane::os
