#include "core/LaunchSequence.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/GameStore.h"
#include "core/ListLine.h"
#include "core/OrderedJobs.h"
#include "core/ShardFilesLock.h"
#include "core/WorkerThreads.h"
#include "platform/Copy.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/Launch.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

// Makes an all-files shard's directory current and lists it afresh into its
// Files, leaving out the names that the shard list could not load back as
// they are; those are returned.
StringList refreshFileList(ShardType& shard) {
    if (!os::setCurrentDirectory(shard.Dir)) {
        throw IoError("change to directory", shard.Dir, std::strerror(errno));
    }
    StringList listed = os::listFiles(os::currentDirectory());
    StringList unfit;
    shard.Files.clear();
    for (std::string& name : listed) {
        const bool fits = fitsFileEntry(name) && os::fitsDataFile(name);
        (fits ? shard.Files : unfit).push_back(std::move(name));
    }
    return unfit;
}

// `text` with every control character shown as '?', so that it stays on one line.
std::string printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            c = '?';
        }
    }
    return text;
}

std::string sourceOf(const ShardType& shard, const std::string& entry) {
    return shard.AllFiles ? path::withTrailingSeparator(shard.Dir) + entry : entry;
}

// One file of the copy loop.
struct PlannedCopy {
    std::string source;
    std::string name;                           // in the game directory
    std::optional<os::FileStatus> status;       // of the source, when it is a regular file
    std::optional<os::FileStatus> destination;  // the game file or link of that name
    bool skip = false;
    WriteFor writeFor = WriteFor::Start;
    os::ReadOnlyDestination readOnly = os::ReadOnlyDestination::Refuse;
    os::OsResult result;
    os::CopiedFile copied;  // once written

    bool writes() const { return !skip && status && result; }
};

// Reads the status of each file's source at `statusPaths` (the same files,
// as cheaply named as may be) and of its game file in `gameDir`.
void readStatuses(std::vector<PlannedCopy>& files, const StringList& statusPaths,
                  const std::string& gameDir) {
    StringList names;
    names.reserve(files.size());
    for (const PlannedCopy& file : files) {
        names.push_back(file.name);
    }
    const StatusesSideBySide statuses = readStatusesSideBySide({}, statusPaths, gameDir, names);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].status = statuses.sources[i];
        files[i].destination = statuses.games[i];
        if (!path::isBareFileName(files[i].name) || !os::fitsDataFile(files[i].name)) {
            files[i].result = {false, {}};
        }
    }
}

// The shard's files to copy, in the order of its list.
std::vector<PlannedCopy> shardCopies(const ShardType& shard) {
    std::vector<PlannedCopy> files(shard.Files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].source = sourceOf(shard, shard.Files[i]);
        files[i].name = path::fileNamePart(shard.Files[i]);
    }
    return files;
}

// How many times each name comes among the files.
std::unordered_map<std::string_view, std::size_t> nameUses(const std::vector<PlannedCopy>& files) {
    std::unordered_map<std::string_view, std::size_t> uses;
    for (const PlannedCopy& file : files) {
        ++uses[file.name];
    }
    return uses;
}

// Marks the files that an earlier Start copied and that are still in place.
// A name that comes twice is written each time, so that the last one wins.
void skipFilesInPlace(std::vector<PlannedCopy>& files,
                      const std::unordered_map<std::string_view, std::size_t>& uses,
                      const GameStore& store) {
    if (store.entries().empty()) {
        return;
    }
    for (PlannedCopy& file : files) {
        file.skip = file.status && uses.at(file.name) == 1 &&
                    store.holdsCopyOf(file.name, file.source, *file.status, file.destination);
    }
}

void noteFailure(CopyOutcome& outcome, const PlannedCopy& file) {
    if (outcome.failed++ == 0) {
        outcome.firstFailed = file.source;
        outcome.firstReason = file.result.reason;
        outcome.firstNameNotRecordable = !path::isBareFileName(file.name);
    }
}

// Whether the game directory's file system has room for the files to copy,
// each rounded up to the unit in which the file system allocates.
bool hasRoomFor(const std::vector<PlannedCopy>& files, const std::string& gameDir) {
    const auto free = os::freeSpace(gameDir.empty() ? std::string(".") : gameDir);
    if (!free) {
        return true;
    }
    const std::uint64_t unit = free->allocationUnit;
    std::uint64_t needed = 0;
    for (const PlannedCopy& file : files) {
        if (file.writes()) {
            needed += (file.status->size + unit - 1) / unit * unit;
        }
    }
    return free->bytes >= needed;
}

// Keeps the originals among the game files about to be replaced and records
// every file to be written, before any is: a file whose original cannot be
// kept is not copied. Throws IoError when the record cannot be saved.
void keepOriginals(std::vector<PlannedCopy>& files, GameStore& store) {
    store.removeCopyLeftovers();
    std::vector<std::string> names;
    for (const PlannedCopy& file : files) {
        if (file.writes()) {
            names.push_back(file.name);
        }
    }
    store.readKeptAhead(names);
    for (PlannedCopy& file : files) {
        if (file.writes()) {
            const PreparedWrite prepared =
                store.prepare(file.name, *file.status, file.destination, file.writeFor);
            file.result = prepared.result;
            if (prepared.replacesOwnCopy) {
                file.readOnly = os::ReadOnlyDestination::Replace;
            }
        }
    }
    store.save();
}

}  // namespace

CurrentDirectoryKeeper::CurrentDirectoryKeeper() : m_directory(os::currentDirectory()) {}

CurrentDirectoryKeeper::~CurrentDirectoryKeeper() {
    os::setCurrentDirectory(m_directory);
}

namespace {

// The copy loop over `files`, planned (their statuses read and the files in
// place marked) under `store` (none when there are no files), into the game
// directory of `outcome`; `uses` counts their names. `outcome` may already
// count files left out.
void copyPlanned(std::vector<PlannedCopy>& files,
                 const std::unordered_map<std::string_view, std::size_t>& uses, GameStore* store,
                 CopyOutcome& outcome, const CopyProgress& progress) {
    const std::size_t toCopy = files.size();
    outcome.total += toCopy;
    const auto report = [&](std::size_t done) {
        if (progress) {
            progress(done, toCopy);
        }
    };
    report(0);
    if (!hasRoomFor(files, outcome.gameDir)) {
        outcome.noRoom = true;
        outcome.failed = outcome.total;
        outcome.firstFailed = files.front().source;
        report(toCopy);
        return;
    }
    const auto toWrite = static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), std::mem_fn(&PlannedCopy::writes)));
    const bool writes = toWrite > 0;
    if (writes) {
        keepOriginals(files, *store);
        outcome.setAside = store->setAsideByStart();
        outcome.asideDirectory = store->asideDirectory();
    }
    // The files are copied side by side, unless a name comes twice: its
    // copies must land in list order.
    const os::CopyInto gameDir(outcome.gameDir);
    const bool namesRepeat = uses.size() < files.size();
    OrderedJobs copies(
        toCopy,
        [&](std::size_t i) {
            PlannedCopy& file = files[i];
            if (!file.skip && file.result) {
                // Seen free by the planner, and not taken by an earlier
                // file of the same name.
                const bool seenFree = !file.destination && !namesRepeat;
                file.result =
                    gameDir.copy(file.source, file.name, seenFree, file.readOnly, &file.copied);
            }
        },
        namesRepeat ? 0 : OrderedJobs::workersFor(toWrite));
    for (std::size_t i = 0; i < toCopy; ++i) {
        copies.waitFor(i);
        PlannedCopy& file = files[i];
        if (file.skip) {
            ++outcome.skipped;
        } else {
            if (writes && file.result) {
                store->recordCopied(file.name, file.source, file.copied);
            }
            if (!file.result) {
                if (writes) {
                    store->recordNotCopied(file.name);
                }
                noteFailure(outcome, file);
            }
        }
        report(i + 1);
    }
    if (writes) {
        store->save();
    }
}

// A Start's copy loop over `files`, whose sources' statuses are read at
// `statusPaths`, under the store's `lock`, taken before any file of the game
// directory is looked at, so that what the plan sees stays true until the
// copy has ended; with `heldOn`, the lock is handed on there at the end.
void copyFiles(std::vector<PlannedCopy> files, const StringList& statusPaths, StoreLock lock,
               CopyOutcome& outcome, const CopyProgress& progress,
               std::shared_ptr<const StoreLock>* heldOn) {
    // The store's record is read while the files' statuses are: on a second
    // Start, these two are nearly all the work.
    auto storeRead =
        inBackground([&] { return std::optional<GameStore>(std::in_place, std::move(lock)); });
    readStatuses(files, statusPaths, outcome.gameDir);
    std::optional<GameStore> store = storeRead.get();
    const auto uses = nameUses(files);
    skipFilesInPlace(files, uses, *store);
    copyPlanned(files, uses, &*store, outcome, progress);
    if (heldOn != nullptr) {
        *heldOn = std::make_shared<const StoreLock>(std::move(*store).handOverLock());
    }
}

// Start's work: under its folder's lock and its store's, taken first and
// in that order, the shard is remembered, listed and copied.
CopyOutcome startCopy(TForm00& state, ShardType& shard, const std::string& gameDir,
                      bool closeOnStart, const std::string& dataDir, const CopyProgress& progress,
                      std::shared_ptr<const StoreLock>* heldUntilLaunch) {
    // An all-files shard's folder is read whole, never midway through an
    // update's swap.
    std::optional<ShardFilesLock> folder;
    if (shard.AllFiles && !shard.Dir.empty()) {
        folder.emplace(dataDir, shard.Dir, ShardFilesLock::Access::Read);
    }
    CopyOutcome outcome;
    outcome.gameDir = gameDir;
    StoreLock store(dataDir, outcome.gameDir);
    state.Current.LastShard.assignText(shard.Name);
    state.Current.CloseOnStart = closeOnStart ? 1 : 0;
    const StringList unfit = shard.AllFiles ? refreshFileList(shard) : StringList();
    outcome.total = unfit.size();
    if (!unfit.empty()) {
        outcome.failed = unfit.size();
        outcome.firstFailed = sourceOf(shard, unfit.front());
        outcome.firstNameUnfit = true;
    }
    // An all-files shard's directory is the current one: its bare names spare
    // the system a walk along the whole path.
    copyFiles(shardCopies(shard), shard.Files, std::move(store), outcome, progress,
              heldUntilLaunch);
    return outcome;
}

}  // namespace

StatusesSideBySide readStatusesSideBySide(const std::string& sourceDirectory,
                                          const StringList& sources, const std::string& gameDir,
                                          const StringList& names) {
    // Side by side: on a second Start of a large shard, nearly all the time
    // goes into these two status calls per file. Where no thread can be
    // had, one is read after the other.
    auto gameRead =
        inBackground([&] { return os::fileStatuses(gameDir, names, os::Links::DoNotFollow); });
    StatusesSideBySide statuses;
    statuses.sources = os::fileStatuses(sourceDirectory, sources, os::Links::Follow);
    statuses.games = gameRead.get();
    return statuses;
}

std::string dataDirectoryOf(const TForm00& state) {
    return state.BaseDir.empty() ? os::currentDirectory() : state.BaseDir;
}

std::string gameDirectoryFor(const TForm00& state, const ShardOptions& options) {
    return options.gameDir.empty() ? state.Config.UODir.text() : options.gameDir;
}

CopyOutcome copyShardFiles(TForm00& state, ShardType& shard, const std::string& gameDir,
                           bool closeOnStart, const CopyProgress& progress,
                           std::shared_ptr<const StoreLock>* heldUntilLaunch) {
    return startCopy(state, shard, gameDir, closeOnStart, dataDirectoryOf(state), progress,
                     heldUntilLaunch);
}

CopyOutcome copyFilesAgain(GameStore& store, const std::vector<FileToCopy>& files,
                           const CopyProgress& progress) {
    std::vector<PlannedCopy> planned(files.size());
    StringList sources;
    sources.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        planned[i].source = files[i].source;
        planned[i].name = files[i].name;
        planned[i].writeFor = WriteFor::Repair;
        sources.push_back(files[i].source);
    }
    CopyOutcome outcome;
    outcome.gameDir = store.gameDir();
    readStatuses(planned, sources, outcome.gameDir);
    copyPlanned(planned, nameUses(planned), &store, outcome, progress);
    return outcome;
}

std::string launchCommandFor(const std::string& gameDir, const ShardType& shard) {
    return gameDir + shard.ExeName;
}

os::LaunchOptions launchOptionsFor(const std::string& gameDir, const ShardType& shard,
                                   const ShardOptions& options, const StringList& extraArguments) {
    const auto expanded = [&](const StringList& texts) {
        StringList result;
        result.reserve(texts.size());
        for (const std::string& text : texts) {
            result.push_back(withFoldersExpanded(text, gameDir, shard.Dir));
        }
        return result;
    };
    os::LaunchOptions launch;
    launch.arguments = expanded(options.arguments);
    const StringList extra = expanded(extraArguments);
    launch.arguments.insert(launch.arguments.end(), extra.begin(), extra.end());
    launch.environment = expanded(options.environment);
    launch.winePrefix = options.winePrefix;
    launch.wrapper = options.wrapper;
    return launch;
}

void launchClient(const std::string& command, const os::LaunchOptions& options) {
    os::shellOpen(command, options);
}

std::string copyFailureMessage(const CopyOutcome& outcome, const OwnTextSet& texts) {
    const std::string_view where = outcome.gameDir.empty() ? texts[OwnText::CurrentDirectoryName]
                                                           : std::string_view(outcome.gameDir);
    const std::string_view reason = outcome.noRoom           ? texts[OwnText::NoRoom]
                                    : outcome.firstNameUnfit ? texts[OwnText::NameNotStorable]
                                    : outcome.firstNameNotRecordable
                                        ? texts[OwnText::NameNotRecordable]
                                        : std::string_view(outcome.firstReason);
    return formatText(texts[forCount(OwnText::CopyFailedMany, outcome.total)],
                      {std::to_string(outcome.failed), std::to_string(outcome.total), where,
                       printable(outcome.firstFailed), reason});
}

std::string startReport(const CopyOutcome& outcome, const OwnTextSet& texts) {
    std::string report = outcome.allCopied() ? std::string() : copyFailureMessage(outcome, texts);
    if (outcome.setAside > 0) {
        report += report.empty() ? "" : "\n";
        report += formatText(texts[OwnText::StartSetAside],
                             {std::to_string(outcome.setAside), outcome.asideDirectory});
    }
    return report;
}

}  // namespace corvane
