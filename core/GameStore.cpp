/*
 * Keeps the originals of the game files that a shard's copies replace, together with a manifest of
 * what was copied, so that they can be given back. The constructor loads the manifest into entries
 * found by name. For each file, prepare keeps what must not be lost and marks the entry pending,
 * the caller copies, and recordCopied or recordNotCopied settles the entry. These changes stay in
 * memory until save writes the manifest. Files found in the store without a record still count as
 * originals.
 */
#include "core/GameStore.h"

#include <algorithm>

#include "core/GameFileChecks.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

using namespace store;

namespace {

const std::string KeptDirectory = "Kept";
const std::string AsideDirectory = "Aside";

// What the manifest records of a kept original: its size and modification time.
os::FileStatus sizeAndTime(const os::FileStatus& status) {
    // The other fields keep their defaults: a kept original may be a copy instead of a link, and
    // then its identity differs from that of the file it came from.
    os::FileStatus recorded;
    recorded.size = status.size;
    recorded.modified = status.modified;
    return recorded;
}

void check(const os::OsResult& result, const char* action, const std::string& path) {
    if (!result) {
        throw IoError(action, path, result.reason);
    }
}

}  // namespace

// The paths are read from m_lock, not from the moved-from parameter, so m_lock must be declared
// before them, and m_canonicalGameDir and m_originalsDir before m_storeDir.
GameStore::GameStore(StoreLock lock)
    : m_lock(std::move(lock)),
      m_gameDir(m_lock.gameDir()),
      m_canonicalGameDir(m_lock.canonicalGameDir()),
      m_originalsDir(m_lock.originalsDir()),
      m_storeDir(path::withTrailingSeparator(m_originalsDir) + storeKey(m_canonicalGameDir)) {
    // A store made before stores were keyed on the canonical path, under the
    // key of the directory's spelling, serves until one under the new key exists.
    if (const std::string spelled =
            path::withTrailingSeparator(m_originalsDir) + storeKey(m_gameDir);
        spelled != m_storeDir && !os::directoryExists(m_storeDir) && os::directoryExists(spelled)) {
        m_storeDir = spelled;
    }
    // Built only now, since the step above may have switched m_storeDir to the older key.
    m_manifest = path::withTrailingSeparator(m_storeDir) + "manifest";
    // What a save killed before its rename left beside the manifest.
    os::removeStaleReplacements(m_manifest);
    const std::string bytes = os::readAll(m_manifest);
    // Without records the store starts empty, even if Kept still holds files; keepUnrecorded and
    // unrecordedKept deal with those.
    if (bytes.empty()) {
        return;
    }
    Manifest manifest = parseManifest(bytes, m_manifest);
    // Canonical paths are compared, so another spelling of the same directory passes. Entries of a
    // different directory would have their originals given back in the wrong place.
    if (os::canonicalDirectory(manifest.gameDirectory) != m_canonicalGameDir) {
        throw IoError("read", m_manifest,
                      "The manifest is damaged: it records another game directory");
    }
    for (StoreEntry& entry : manifest.entries) {
        add(std::move(entry));
    }
}

// The pointer leads into m_entries: don't hold it across an add or an erase, which may move the
// entries.
StoreEntry* GameStore::find(const std::string& name) {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? nullptr : &m_entries[found->second];
}

const StoreEntry* GameStore::find(const std::string& name) const {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? nullptr : &m_entries[found->second];
}

// The name must not have an entry yet: emplace would leave the old position in place, and find
// would never reach the new entry. The position is stored first, while the size is still the new
// entry's index and its name has not been moved away.
StoreEntry& GameStore::add(StoreEntry entry) {
    m_positions.emplace(entry.name, m_entries.size());
    m_entries.push_back(std::move(entry));
    return m_entries.back();
}

void GameStore::erase(const std::string& name) {
    const auto found = m_positions.find(name);
    if (found == m_positions.end()) {
        return;
    }
    const std::size_t position = found->second;
    m_positions.erase(found);
    // The last entry fills the gap. Erasing a from a, b, c moves c to position 0, corrects its
    // index and drops the tail. When the erased entry is itself the last, this step must be
    // skipped, or it would put the erased name back into m_positions.
    if (position + 1 != m_entries.size()) {
        m_entries[position] = std::move(m_entries.back());
        m_positions[m_entries[position].name] = position;
    }
    m_entries.pop_back();
}

// An empty name gives the directory itself with its trailing separator, which the listings and
// batch reads rely on.
std::string GameStore::keptPath(const std::string& name) const {
    return path::withTrailingSeparator(path::withTrailingSeparator(m_storeDir) + KeptDirectory) +
           name;
}

std::string GameStore::asideDirectory() const {
    return path::withTrailingSeparator(path::withTrailingSeparator(m_storeDir) + AsideDirectory);
}

os::OsResult GameStore::makeDirectories() {
    if (m_directoriesMade) {
        return {};
    }
    // Parents come first, as each directory lies in the one before it. The flag is set only after
    // all are made, so a failure is tried again at the next call.
    for (const std::string& directory : {m_originalsDir, m_storeDir, keptPath("")}) {
        if (os::OsResult made = os::makeDirectory(directory); !made) {
            return made;
        }
    }
    m_directoriesMade = true;
    return {};
}

os::KeepAs GameStore::keepAs() {
    // A directory that takes no new files is copied into in place, which
    // would write through a hard link into the kept original.
    if (!m_keepAs) {
        m_keepAs = os::takesNewFiles(m_gameDir) ? os::KeepAs::LinkWherePossible : os::KeepAs::Copy;
    }
    return *m_keepAs;
}

os::OsResult GameStore::keep(const std::string& name) {
    // A status read ahead describes the kept file before this call, and keptStatus would go on
    // returning it.
    m_keptAhead.erase(name);
    os::OsResult kept = os::linkOrCopy(gameFile(name), keptPath(name), keepAs());
    // Keeps the listing of mayHaveKept true; without a listing there is nothing to update.
    if (kept && m_keptNames) {
        m_keptNames->insert(name);
    }
    return kept;
}

// Reads the kept files' statuses in one batch, so that keptStatus need not read them one by one. A
// missing file is stored too, as an empty status, and is then answered without another read.
// Whatever later changes a kept file must drop its name from m_keptAhead.
void GameStore::readKeptAhead(const std::vector<std::string>& names) {
    std::vector<std::string> recorded;
    for (const std::string& name : names) {
        if (const StoreEntry* entry = find(name); entry != nullptr && entry->keptOriginal) {
            recorded.push_back(name);
        }
    }
    const auto statuses = os::fileStatuses(keptPath(""), recorded, os::Links::DoNotFollow);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        m_keptAhead.insert_or_assign(recorded[i], statuses[i]);
    }
}

std::optional<os::FileStatus> GameStore::keptStatus(const std::string& name) {
    if (const auto ahead = m_keptAhead.find(name); ahead != m_keptAhead.end()) {
        return ahead->second;
    }
    return os::fileStatus(keptPath(name), os::Links::DoNotFollow);
}

bool GameStore::mayHaveKept(const std::string& name) {
    // A Start asks for each new name: one listing spares a status read each.
    if (!m_keptListed) {
        // Set before the listing, so that a failed one is not repeated for each name. m_keptNames
        // then stays empty and the answer is true, which only costs a status read; a wrong false
        // would hide an original.
        m_keptListed = true;
        if (auto names = os::namesIn(keptPath(""))) {
            m_keptNames.emplace(std::make_move_iterator(names->begin()),
                                std::make_move_iterator(names->end()));
        }
    }
    return !m_keptNames || m_keptNames->contains(name);
}

os::OsResult GameStore::setAside(const std::string& path, bool copy) {
    const std::string name(path::fileNamePart(path));
    // Takes the first numbered directory without a file of this name, so nothing set aside earlier
    // is overwritten. With a.txt already in 1 and 2 it goes to 3, while b.txt can still go to 1.
    for (int slot = 1;; ++slot) {
        const std::string directory = asideDirectory() + std::to_string(slot);
        const std::string target = path::withTrailingSeparator(directory) + name;
        if (os::fileStatus(target, os::Links::DoNotFollow)) {
            continue;
        }
        for (const std::string& made : {asideDirectory(), directory}) {
            if (os::OsResult result = os::makeDirectory(made); !result) {
                return result;
            }
        }
        // A game file is copied, as it has to stay until its replacement is ready; a kept original
        // is moved, which frees its place for a newer one.
        return copy ? os::linkOrCopy(path, target, keepAs()) : os::moveReplacing(path, target);
    }
}

// A name without a record, for which `added` is made. A kept file of that
// name is an original kept by a Start whose record is gone (killed before
// saving it, or the manifest was lost): it stays the original, and a game
// file that is not that same file is kept aside before it is replaced, since
// nothing explains it.
os::OsResult GameStore::keepUnrecorded(StoreEntry& added,
                                       const std::optional<os::FileStatus>& game) {
    const std::string kept = keptPath(added.name);
    // For a name not in the listing the status read is spared.
    const auto keptFile = mayHaveKept(added.name) ? keptStatus(added.name) : std::nullopt;
    if (!keptFile) {
        if (!game) {
            return {};
        }
        os::OsResult result = keep(added.name);
        // When keeping failed, no original is noted, and prepare drops `added` along with it.
        noteKept(added, result ? game : std::nullopt);
        return result;
    }
    // The record describes the file already kept, not the present game file, which may be
    // something else.
    noteKept(added, keptFile);
    if (game && !isKeptFile(*game, gameFile(added.name), *keptFile, kept)) {
        os::OsResult result = setAside(gameFile(added.name), true);
        m_setAside += result ? 1 : 0;
        return result;
    }
    return {};
}

// Flag and status change together: an entry without a kept original carries no leftover size and
// time.
void GameStore::noteKept(StoreEntry& entry, const std::optional<os::FileStatus>& original) {
    entry.keptOriginal = original.has_value();
    entry.original = original ? std::optional(sizeAndTime(*original)) : std::nullopt;
}

// A recorded name. The game file is kept first when it is an original now:
// put back by a restore that did not finish (its kept copy is gone), or, for
// a Start, written by the game since Corvane wrote it (its newest original,
// which takes the older one's place; that one goes aside). A repair keeps
// the original it has: it was asked to replace what the game wrote.
os::OsResult GameStore::keepBeforeRewrite(StoreEntry& entry,
                                          const std::optional<os::FileStatus>& game,
                                          WriteFor writeFor) {
    // Judged before prepare overwrites `pending`, so a copy that was finished but never recorded
    // is still recognised as Corvane's own.
    const bool ownCopy = isOwnCopy(entry, game);
    const bool keepsNewest = writeFor == WriteFor::Start;
    const auto keepGameFile = [&] {
        os::OsResult kept = keep(entry.name);
        if (kept) {
            noteKept(entry, game);
        }
        return kept;
    };
    // So far there was no original. A file that the game has written since becomes one at a Start;
    // Corvane's own copy never does here, and a repair leaves the entry as it is.
    if (!entry.keptOriginal) {
        return game && !ownCopy && keepsNewest ? keepGameFile() : os::OsResult{};
    }
    const std::string kept = keptPath(entry.name);
    const auto keptFile = keptStatus(entry.name);
    if (!keptFile) {
        if (!game) {
            noteKept(entry, std::nullopt);  // nothing left to give back
            return {};
        }
        return keepsNewest || !ownCopy ? keepGameFile() : os::OsResult{};
    }
    if (keepsNewest && game && !ownCopy &&
        !isKeptFile(*game, gameFile(entry.name), *keptFile, kept)) {
        // The kept file is about to move, so its status read ahead no longer holds. The older
        // original must leave before keepGameFile runs, because both use the same path under Kept.
        m_keptAhead.erase(entry.name);
        if (os::OsResult moved = setAside(kept, false); !moved) {
            return moved;
        }
        return keepGameFile();
    }
    return {};
}

// Tells whether the game file already is the finished copy of this very source. In doubt the
// answer is false: with a copy pending, another source path, changed permissions, or an entry
// known only by size and time.
bool GameStore::holdsCopyOf(const std::string& name, const std::string& sourcePath,
                            const os::FileStatus& source,
                            const std::optional<os::FileStatus>& game) const {
    const StoreEntry* entry = find(name);
    if (entry == nullptr || !entry->source || entry->pending || entry->sourcePath != sourcePath ||
        !game || !isWrittenFile(*entry, *game, true) || entry->sizeAndTimeOnly) {
        return false;
    }
    const os::FileStatus& recorded = *entry->source;
    return source.isSameFileAs(recorded) && source.size == recorded.size &&
           source.modified == recorded.modified && source.changed == recorded.changed &&
           source.permissions == recorded.permissions;
}

// To be called before the game file is written, and followed by recordCopied or recordNotCopied.
// If the result is a failure, the file must not be replaced, since its original may not have been
// kept.
PreparedWrite GameStore::prepare(const std::string& name, const os::FileStatus& source,
                                 const std::optional<os::FileStatus>& game, WriteFor writeFor) {
    if (os::OsResult made = makeDirectories(); !made) {
        return {made};
    }
    PreparedWrite prepared;
    StoreEntry* entry = find(name);
    if (entry == nullptr) {
        StoreEntry added;
        added.name = name;
        prepared.result = keepUnrecorded(added, game);
        if (prepared.result) {
            // Added only once keeping succeeded, so a failure leaves no entry for a file that
            // Corvane never touched.
            entry = &add(std::move(added));
        }
    } else {
        // Must come before `pending` is replaced below, because a copy matching the old pending
        // source also counts as Corvane's own.
        prepared.replacesOwnCopy = isUntouchedOwnCopy(*entry, game);
        prepared.result = keepBeforeRewrite(*entry, game, writeFor);
    }
    if (prepared.result) {
        // Lets a copy that is cut short before it is recorded be recognised later by the source's
        // size and time, provided the manifest was saved in between.
        entry->pending = source;
    }
    return prepared;
}

void GameStore::recordCopied(const std::string& name, const std::string& sourcePath,
                             const os::CopiedFile& copied) {
    if (StoreEntry* entry = find(name)) {
        entry->written = copied.written;
        // The full status is now known, so isWrittenFile may compare the file's identity and
        // permissions as well.
        entry->sizeAndTimeOnly = false;
        entry->sourcePath = sourcePath;
        entry->source = copied.source;
        entry->pending.reset();
    }
}

void GameStore::recordNotCopied(const std::string& name) {
    if (StoreEntry* entry = find(name)) {
        // Only the attempt is forgotten. An earlier `written` stays, so an older copy still in the
        // game directory is recognised.
        entry->pending.reset();
        // Nothing written and nothing kept: nothing to restore.
        if (!entry->written && !entry->keptOriginal) {
            erase(name);
        }
    }
}

void GameStore::save() {
    // An empty manifest would say nothing, so the file goes; the directories and whatever lies in
    // them stay.
    if (m_entries.empty()) {
        check(os::removeFile(m_manifest), "remove", m_manifest);
        return;
    }
    check(makeDirectories(), "create", m_storeDir);
    Manifest manifest{m_canonicalGameDir, 3, m_entries};
    // Sorts the manifest's own copy, giving a stable order on disk. Sorting m_entries itself would
    // break the positions in m_positions.
    std::sort(manifest.entries.begin(), manifest.entries.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.name < b.name; });
    // The old manifest stays whole until commit puts the new one in its place. What a killed save
    // leaves behind is removed by the constructor.
    const auto writer = os::ReplacingWriter::open(m_manifest, os::ReplacingWriter::InPlace::Never);
    writer->write(formatManifest(manifest));
    writer->commit();
}

void GameStore::removeCopyLeftovers() const {
    if (!m_entries.empty()) {
        // Only leftovers of recorded names are removed, so files of other programs stay. An empty
        // game directory path means the current directory.
        os::removeStaleReplacementsIn(
            m_gameDir.empty() ? "." : m_gameDir,
            [&](const std::string& name) { return m_positions.contains(name); });
    }
}

std::vector<GameStore::KeptFile> GameStore::unrecordedKept() const {
    std::vector<std::string> unrecorded;
    for (std::string& name : readableNamesIn(keptPath(""))) {
        if (path::isBareFileName(name) && find(name) == nullptr) {
            unrecorded.push_back(std::move(name));
        }
    }
    const auto statuses = os::fileStatuses(keptPath(""), unrecorded, os::Links::DoNotFollow);
    std::vector<KeptFile> files;
    for (std::size_t i = 0; i < unrecorded.size(); ++i) {
        // A file that vanished after the listing has no status and is left out.
        if (statuses[i]) {
            files.push_back({std::move(unrecorded[i]), *statuses[i]});
        }
    }
    return files;
}

std::vector<std::string> GameStore::setAsideFiles() const {
    std::vector<std::string> paths;
    for (const std::string& slot : readableNamesIn(asideDirectory())) {
        if (!path::isBareFileName(slot)) {
            continue;
        }
        // The paths returned are built from this prefix, so it needs its trailing separator. The
        // same file name may turn up once in each slot.
        const std::string directory = path::withTrailingSeparator(asideDirectory() + slot);
        std::vector<std::string> names = readableNamesIn(directory);
        std::erase_if(names, [](const std::string& name) { return !path::isBareFileName(name); });
        const auto statuses = os::fileStatuses(directory, names, os::Links::DoNotFollow);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (statuses[i]) {
                paths.push_back(directory + names[i]);
            }
        }
    }
    return paths;
}

std::size_t GameStore::originalsKept() const {
    const auto recorded = static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [](const StoreEntry& entry) { return entry.keptOriginal; }));
    // The three groups do not overlap: 3 recorded, 1 kept without a record and 2 set aside make 6.
    // Recorded ones count by their flag, even if the kept file is gone; originalFaults finds
    // those.
    return recorded + unrecordedKept().size() + setAsideFiles().size();
}

std::vector<OriginalFault> GameStore::originalFaults() const {
    std::vector<const StoreEntry*> kept;
    std::vector<std::string> names;
    for (const StoreEntry& entry : m_entries) {
        if (entry.keptOriginal) {
            kept.push_back(&entry);
            names.push_back(entry.name);
        }
    }
    // `kept`, `names` and `statuses` run in parallel, index by index.
    const auto statuses = os::fileStatuses(keptPath(""), names, os::Links::DoNotFollow);
    std::vector<OriginalFault> faults;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const StoreEntry& entry = *kept[i];
        const auto& status = statuses[i];
        // The flag is true for an original that is gone or has become a link, and false for one
        // whose size or time changed. Without a recorded size and time only its presence is
        // checked.
        if (!status || status->isLink) {
            faults.push_back({entry.name, true});
        } else if (entry.original && (status->size != entry.original->size ||
                                      status->modified != entry.original->modified)) {
            faults.push_back({entry.name, false});
        }
    }
    // The order of m_entries depends on earlier erasures, so the faults are sorted by name.
    std::sort(faults.begin(), faults.end(),
              [](const OriginalFault& a, const OriginalFault& b) { return a.name < b.name; });
    return faults;
}

// Entries without a kept original stand for files that had nothing to give back, which a restore
// can only remove. An entry still pending counts too.
std::size_t GameStore::filesAdded() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [](const StoreEntry& entry) { return !entry.keptOriginal; }));
}

bool GameStore::nothingToRestore() const {
    // A single entry is enough for false, even without an original, since its copy has to be
    // removed. The directories are listed only when there are no entries.
    return m_entries.empty() && unrecordedKept().empty() && setAsideFiles().empty();
}

}  // namespace corvane
