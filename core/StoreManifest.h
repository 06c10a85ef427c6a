#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStatus.h"

// The manifest of a game directory's store: what Corvane wrote there, and
// for which files it keeps the game's original. It lives in the data
// directory, which players copy, sync and restore from backups, so it is
// read as outside input: anything out of the ordinary makes it damaged.
namespace corvane {

// One file that Corvane wrote into the game directory.
struct StoreEntry {
    std::string name;           // its bare name in the game directory
    bool keptOriginal = false;  // the store keeps the game's original; otherwise Corvane added it
    // The game file as Corvane's last complete copy left it (which file,
    // size, modification time, permissions), and the source that copy read
    // (its path and status, change time included): nothing before a copy
    // has completed.
    std::optional<os::FileStatus> written;
    std::string sourcePath;
    std::optional<os::FileStatus> source;
    // The source of a copy that was begun but is not known to have
    // completed: the game file holds either the written state or a copy of
    // this (its size, modification time and permissions, as a copy keeps them).
    std::optional<os::FileStatus> pending;
    // From a manifest of the first version: `written` holds only the size
    // and modification time.
    bool sizeAndTimeOnly = false;
    // The kept original's size and modification time, as it was kept; nothing
    // for an entry of an older manifest, or one that keeps no original.
    std::optional<os::FileStatus> original;
};

struct Manifest {
    std::string gameDirectory;  // as recorded
    int version = 3;
    std::vector<StoreEntry> entries;
};

// The manifest in `bytes`, of any version. Throws IoError naming `path`
// when it is damaged: an unknown header, a field that is missing or out of
// range, a name that is not a bare file name, a name recorded twice.
Manifest parseManifest(std::string_view bytes, const std::string& path);

// The bytes of `manifest` in the current version.
std::string formatManifest(const Manifest& manifest);

}  // namespace corvane
