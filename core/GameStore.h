#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/OwnTexts.h"
#include "core/StoreLock.h"
#include "core/StoreManifest.h"
#include "platform/Copy.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"

// The game's own files that Start replaces are kept aside, so that the game
// directory can be given back as it was before Corvane's first Start into it.
namespace corvane {

// What a restore did.
struct RestoreOutcome {
    std::size_t putBack = 0;             // originals put back
    std::size_t removed = 0;             // added files removed
    std::vector<std::string> leftAlone;  // changed since written, with their reasons
    // Files the system would not put back or remove now (a running game
    // holds them), with its reasons: their records and originals stay.
    std::vector<std::string> notRestored;
    std::size_t setAside = 0;    // files kept aside that could not go back
    std::string asideDirectory;  // where those are
    std::string firstSetAside;   // the name of the first of them

    bool nothingToDo() const {
        return putBack == 0 && removed == 0 && leftAlone.empty() && notRestored.empty() &&
               setAside == 0;
    }
    // Everything is back as it was: no file changed, held or kept aside.
    bool complete() const { return leftAlone.empty() && notRestored.empty() && setAside == 0; }
};

// A kept original that is not as the store recorded it.
struct OriginalFault {
    std::string name;
    bool missing = false;  // otherwise its size or modification time changed
};

// Who replaces a game file. A Start takes what the game wrote over
// Corvane's copy for the game's newest original and keeps it; a repair was
// asked to replace exactly those bytes, so the original kept from before
// Corvane's first Start stays the one a restore puts back.
enum class WriteFor { Start, Repair };

// What a Start's preparation of one file decided.
struct PreparedWrite {
    os::OsResult result;  // a failure: the file must not be written
    // The game file is Corvane's own copy, untouched since: it may be
    // replaced whatever its mode.
    bool replacesOwnCopy = false;
};

// The store of one game directory inside the data directory:
// "Originals/<key>/" (the key is a hash of the directory's canonical path)
// with the kept originals in "Kept/", files kept aside that no record
// explains in "Aside/<n>/", and the manifest (see StoreManifest), written as
// a new file renamed into place, never rewritten in place.
//
// The store is the only copy of the player's originals, so no step deletes
// one: an original is kept, then recorded, and only then replaced; a kept
// file without a record is taken for the original it is; a game file that
// nothing explains is kept aside before it is replaced.
//
// A store holds its lock (see StoreLock) from its making to its end, so
// that nobody else reads or changes it meanwhile. What the store promises
// players, and its limits: docs/game-directory.md.
class GameStore {
public:
    // Loads the manifest of the locked game directory (with a trailing
    // separator) from its store, if there is one. Throws IoError naming the
    // manifest when it cannot be read or is damaged, also when it records
    // another game directory.
    explicit GameStore(StoreLock lock);

    // Hands the store's lock over to a caller that goes on holding it once
    // it is done with the store (a Start, until its client is launched).
    StoreLock handOverLock() && { return std::move(m_lock); }
    // Takes the lock of `gameDir`'s store under `dataDir` first, waiting as
    // StoreLock does (StoreBusy when it stays taken).
    GameStore(const std::string& dataDir, const std::string& gameDir)
        : GameStore(StoreLock(dataDir, gameDir)) {}

    const std::vector<StoreEntry>& entries() const { return m_entries; }
    // The locked game directory, with a trailing separator.
    const std::string& gameDir() const { return m_gameDir; }

    // Whether the game file `name`, whose status is `game`, holds Corvane's
    // complete copy of the file at `sourcePath`, whose status is `source`,
    // and neither has changed since.
    bool holdsCopyOf(const std::string& name, const std::string& sourcePath,
                     const os::FileStatus& source, const std::optional<os::FileStatus>& game) const;

    // Prepares the game directory's file `name` (status `game`) to be
    // replaced by a copy of a source with the status `source`: keeps what
    // is an original now (see WriteFor) and records the copy as begun, in
    // memory; save() before the file is written.
    PreparedWrite prepare(const std::string& name, const os::FileStatus& source,
                          const std::optional<os::FileStatus>& game,
                          WriteFor writeFor = WriteFor::Start);

    // Reads ahead, a directory at a time, the kept originals of the recorded
    // names among `names`, which a Start is about to prepare.
    void readKeptAhead(const std::vector<std::string>& names);

    // Records the outcome of a prepared copy: what it wrote, or that it
    // wrote nothing.
    void recordCopied(const std::string& name, const std::string& sourcePath,
                      const os::CopiedFile& copied);
    void recordNotCopied(const std::string& name);

    // Writes the manifest, or removes it when nothing is recorded. Throws
    // IoError, also when the store's directory takes no new file.
    void save();

    // Removes what copies of recorded files left in the game directory when
    // they were killed midway.
    void removeCopyLeftovers() const;

    // Game files that this store's Starts kept aside because no record
    // explained them, and where.
    std::size_t setAsideByStart() const { return m_setAside; }
    std::string asideDirectory() const;

    // The kept originals that are not as the store recorded them: no regular
    // file of that name in Kept/, or one of another size or modification time
    // (where the record has them), in name order.
    std::vector<OriginalFault> originalFaults() const;

    // What a restore would do: originals to put back (recorded ones, kept
    // files without a record, files kept aside) and added files to remove.
    std::size_t originalsKept() const;
    std::size_t filesAdded() const;
    bool nothingToRestore() const;

    // Removes every added file, then puts every kept original back, and
    // offers back what was kept aside where the game directory has no file
    // of that name; a file that is no longer as Corvane wrote it is left
    // alone, with its original kept. Saves its progress after each of these
    // steps; can be run again after an interruption.
    RestoreOutcome restore();

private:
    StoreEntry* find(const std::string& name);
    const StoreEntry* find(const std::string& name) const;
    StoreEntry& add(StoreEntry entry);
    void erase(const std::string& name);

    std::string gameFile(const std::string& name) const { return m_gameDir + name; }
    std::string keptPath(const std::string& name) const;
    os::OsResult makeDirectories();
    // How originals are kept in this game directory.
    os::KeepAs keepAs();
    // Keeps the game file `name` as its original in Kept/.
    os::OsResult keep(const std::string& name);
    // Whether Kept/ may hold a file `name`; false only where its one listing
    // says it does not.
    bool mayHaveKept(const std::string& name);
    // The status of the kept file `name`: as read ahead, else its own.
    std::optional<os::FileStatus> keptStatus(const std::string& name);
    // Moves or copies `path` into a free place in Aside/.
    os::OsResult setAside(const std::string& path, bool copy);
    os::OsResult keepUnrecorded(StoreEntry& added, const std::optional<os::FileStatus>& game);
    // Records in `entry` that the store keeps `original` (none: no original).
    static void noteKept(StoreEntry& entry, const std::optional<os::FileStatus>& original);
    os::OsResult keepBeforeRewrite(StoreEntry& entry, const std::optional<os::FileStatus>& game,
                                   WriteFor writeFor);

    void restoreEntries(RestoreOutcome& outcome, bool originals);
    void restoreUnrecordedKept(RestoreOutcome& outcome);
    void offerSetAsideBack(RestoreOutcome& outcome);
    // A file of Kept/ and its status.
    struct KeptFile {
        std::string name;
        os::FileStatus status;
    };
    // The files of Kept/ that no record names.
    std::vector<KeptFile> unrecordedKept() const;
    std::vector<std::string> setAsideFiles() const;

    StoreLock m_lock;
    std::string m_gameDir;
    std::string m_canonicalGameDir;
    std::string m_originalsDir;
    std::string m_storeDir;
    std::string m_manifest;
    bool m_directoriesMade = false;
    std::optional<os::KeepAs> m_keepAs;  // decided at the first keep
    // The names in Kept/, listed at the first question and kept up to date
    // by this store's own keeps; nothing when it cannot be listed.
    std::optional<std::unordered_set<std::string>> m_keptNames;
    bool m_keptListed = false;
    // Statuses of kept files read ahead; a name is dropped once this store
    // changes its kept file.
    std::unordered_map<std::string, std::optional<os::FileStatus>> m_keptAhead;
    std::size_t m_setAside = 0;
    std::vector<StoreEntry> m_entries;
    std::unordered_map<std::string, std::size_t> m_positions;  // of each name in m_entries
};

// What a restore of `gameDir` did, in the language of `texts`: one line for
// what was put back and removed (or that there was nothing to restore), one
// more for files left alone, one for files that could not be restored now,
// and one for files kept aside that stay there.
std::string restoreMessage(const std::string& gameDir, const RestoreOutcome& outcome,
                           const OwnTextSet& texts);

}  // namespace corvane
