#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/StoreManifest.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"

// What the store decides about a game file, shared by a Start's preparation
// and the restore: whether it is a kept original, or Corvane's own copy.
namespace corvane::store {

// Whether the game file `gamePath` (status `game`) is the kept file
// `keptPath` (status `kept`): the same file, or a copy of it with the same
// bytes.
inline bool isKeptFile(const os::FileStatus& game, const std::string& gamePath,
                       const os::FileStatus& kept, const std::string& keptPath) {
    return game.isSameFileAs(kept) ||
           (game.looksLike(kept) && !game.isLink && os::sameContents(gamePath, keptPath));
}

// Whether `game` is the file that Corvane's last complete copy left, as
// `entry` records it: the same file with the same size and modification
// time, and the same permissions when `permissionsToo`.
inline bool isWrittenFile(const StoreEntry& entry, const os::FileStatus& game,
                          bool permissionsToo) {
    if (!entry.written || game.isLink) {
        return false;
    }
    const os::FileStatus& written = *entry.written;
    const bool sizeAndTime = game.size == written.size && game.modified == written.modified;
    if (entry.sizeAndTimeOnly) {
        return sizeAndTime;
    }
    return sizeAndTime && game.isSameFileAs(written) &&
           (!permissionsToo || game.permissions == written.permissions);
}

// Whether `game` is a copy of the pending source: its size and modification
// time, and its permissions when `permissionsToo`.
inline bool isPendingCopy(const StoreEntry& entry, const os::FileStatus& game,
                          bool permissionsToo) {
    return entry.pending && !game.isLink && game.size == entry.pending->size &&
           game.modified == entry.pending->modified &&
           (!permissionsToo || game.permissions == entry.pending->permissions);
}

// Whether the game file holds Corvane's own copy, its bytes unchanged since
// (a change of its permissions alone changes no bytes).
inline bool isOwnCopy(const StoreEntry& entry, const std::optional<os::FileStatus>& game) {
    return game && (isWrittenFile(entry, *game, false) || isPendingCopy(entry, *game, false));
}

// Whether the game file is Corvane's own copy with the permissions Corvane
// gave it: then it may be replaced even if read-only, since Corvane made it
// so; one that was made read-only since is protected as any other.
inline bool isUntouchedOwnCopy(const StoreEntry& entry, const std::optional<os::FileStatus>& game) {
    return game && (isWrittenFile(entry, *game, true) || isPendingCopy(entry, *game, true));
}

// The names in `directory`; none when it cannot be read.
inline std::vector<std::string> readableNamesIn(const std::string& directory) {
    return os::namesIn(directory).value_or(std::vector<std::string>());
}

}  // namespace corvane::store
