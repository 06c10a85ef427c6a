#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/OwnTexts.h"
#include "platform/FileStatus.h"
#include "platform/Launch.h"

// The game's own files that Start replaces are kept aside, so that the game
// directory can be given back as it was before Corvane's first Start into it.
namespace corvane {

// One file that Corvane wrote into the game directory.
struct StoreEntry {
    std::string name;           // its bare name in the game directory
    bool keptOriginal = false;  // an original was kept; otherwise the file was added
    std::uint64_t size = 0;     // as Corvane wrote it
    std::int64_t modified = 0;  // as Corvane wrote it (see os::FileStatus)
};

// What a restore did.
struct RestoreOutcome {
    std::size_t putBack = 0;             // originals put back
    std::size_t removed = 0;             // added files removed
    std::vector<std::string> leftAlone;  // changed since written, with their reasons

    bool nothingToDo() const { return putBack == 0 && removed == 0 && leftAlone.empty(); }
};

// The store of one game directory inside the data directory: a directory
// "Originals/<key>/" with the kept originals in "Kept/" and the manifest, a
// text file written crash-safely. The order of the steps is such that no kill
// loses an original: an original is linked (or copied) into the store, then
// recorded, and only then replaced.
class GameStore {
public:
    // Loads the manifest of `gameDir` (with a trailing separator) from the
    // store under `dataDir`, if there is one. Throws IoError when it cannot
    // be read or makes no sense.
    GameStore(const std::string& dataDir, const std::string& gameDir);

    const std::vector<StoreEntry>& entries() const { return m_entries; }

    // Prepares the game directory's file `name` to be written with the
    // status `written`: keeps it first when it is an original, records the
    // file. `present` tells whether the game directory holds a regular file
    // or a symbolic link of that name. Recorded in memory: save() before the
    // file is written.
    os::OsResult prepare(const std::string& name, const os::FileStatus& written, bool present);

    // Puts back the record of `entry.name` as `entry` holds it; false when
    // there is no such record.
    bool restoreRecord(const StoreEntry& entry);

    // Writes the manifest (crash-safely), or removes it when nothing is
    // recorded. Throws IoError.
    void save();

    // Removes what copies of recorded files left in the game directory when
    // they were killed midway.
    void removeCopyLeftovers() const;

    // How many originals a restore would put back and how many files it would remove.
    std::size_t originalsKept() const;
    std::size_t filesAdded() const;

    // Puts every kept original back, removes every added file and clears the
    // manifest; a file that is no longer as Corvane wrote it is left alone,
    // with its original kept. Can be run again after an interruption.
    RestoreOutcome restore();

private:
    StoreEntry* find(const std::string& name);
    std::string keptPath(const std::string& name) const;
    // Makes the store's directories, once.
    os::OsResult makeDirectories();
    // Keeps the game directory's file `name` in the store.
    os::OsResult keep(const std::string& name) const;

    std::string m_gameDir;
    std::string m_originalsDir;
    std::string m_storeDir;
    std::string m_manifest;
    bool m_directoriesMade = false;
    std::vector<StoreEntry> m_entries;
    std::unordered_map<std::string, std::size_t> m_positions;  // of each name in m_entries
};

// What a restore of `gameDir` did, in the language of `texts`: one line for
// what was put back and removed (or that there was nothing to restore), and
// one more for files left alone.
std::string restoreMessage(const std::string& gameDir, const RestoreOutcome& outcome,
                           const OwnTextSet& texts);

}  // namespace corvane
