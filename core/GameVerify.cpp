#include "core/GameVerify.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "core/OrderedJobs.h"
#include "core/StoreLock.h"
#include "core/WorkerThreads.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ChunkSize = 1 << 20;
// How often the progress is told while files are compared: often enough for
// a gauge and its Cancel, seldom enough that telling it costs nothing.
constexpr std::chrono::milliseconds ProgressInterval{15};

// One file to compare, with the statuses read before the comparison.
struct Pair {
    std::string source;
    std::string name;
    std::optional<os::FileStatus> sourceStatus;
    std::optional<os::FileStatus> gameStatus;
};

// The shard's files as a Start copies them: an all-files shard's directory
// listed now; where a name comes twice, the last one, which a Start leaves.
// `statusNames` gets where each source's status is read in `statusDirectory`:
// a bare name in an all-files shard's directory, else the whole path.
std::vector<Pair> filesOf(const ShardType& shard, std::string& statusDirectory,
                          StringList& statusNames) {
    std::vector<Pair> pairs;
    const StringList entries = shard.AllFiles ? os::listFiles(shard.Dir) : shard.Files;
    for (const std::string& entry : entries) {
        const std::string source =
            shard.AllFiles ? path::withTrailingSeparator(shard.Dir) + entry : entry;
        pairs.push_back({source, std::string(path::fileNamePart(entry)), {}, {}});
    }
    std::unordered_map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        last[pairs[i].name] = i;
    }
    std::vector<Pair> unique;
    statusDirectory = shard.AllFiles ? shard.Dir : std::string();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (last[pairs[i].name] == i) {
            statusNames.push_back(entries[i]);
            unique.push_back(std::move(pairs[i]));
        }
    }
    return unique;
}

// Reads the statuses of the sources and of the game files as a Start does.
void readStatuses(std::vector<Pair>& pairs, const std::string& statusDirectory,
                  const StringList& statusNames, const std::string& gameDir) {
    StringList names;
    names.reserve(pairs.size());
    for (const Pair& pair : pairs) {
        names.push_back(pair.name);
    }
    const StatusesSideBySide statuses =
        readStatusesSideBySide(statusDirectory, statusNames, gameDir, names);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].sourceStatus = statuses.sources[i];
        pairs[i].gameStatus = statuses.games[i];
    }
}

// The progress of comparisons that run side by side: each counts its bytes
// as it goes, and the calling thread tells the verify's progress how far they
// are, now and then.
class SharedProgress {
public:
    SharedProgress(const VerifyProgress& progress, std::uint64_t total)
        : m_progress(progress), m_total(total), m_caller(std::this_thread::get_id()) {}

    // Counts `bytes` as compared; false once the verify is to stop. On the
    // calling thread (where a comparison runs when no worker could be had),
    // it also tells the progress.
    bool advance(std::uint64_t bytes) {
        m_done += bytes;
        if (std::this_thread::get_id() == m_caller) {
            tell(false);
        }
        return !m_stopped;
    }

    // Tells the progress how far the comparisons are, unless it was told
    // only just now and `always` is false; on the calling thread only.
    // False once the progress said to stop.
    bool tell(bool always) {
        const auto now = Clock::now();
        if (m_stopped || !m_progress || (!always && now - m_told < ProgressInterval)) {
            return !m_stopped;
        }
        m_told = now;
        if (!m_progress(std::min(m_done.load(), m_total), m_total)) {
            m_stopped = true;
        }
        return !m_stopped;
    }

    bool stopped() const { return m_stopped; }

private:
    const VerifyProgress& m_progress;
    const std::uint64_t m_total;
    const std::thread::id m_caller;
    Clock::time_point m_told{};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_stopped{false};
};

// Reads a whole buffer, or what is left of the file.
std::size_t fill(os::ReadFile& file, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t got = file.read(buffer + filled, size - filled);
        if (got == 0) {
            break;
        }
        filled += got;
    }
    return filled;
}

// Whether two open files of `size` bytes each, by their statuses, hold the
// same bytes, compared chunk by chunk; false also once the verify stopped.
// Throws IoError on a failed read.
bool sameBytes(os::ReadFile& first, os::ReadFile& second, std::uint64_t size,
               SharedProgress& progress) {
    // One byte more than a small file holds, so that its first read finds its end.
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, size + 1));
    const auto buffers = std::make_unique_for_overwrite<char[]>(2 * chunk);
    char* const one = buffers.get();
    char* const other = one + chunk;
    for (;;) {
        const std::size_t count = fill(first, one, chunk);
        const std::size_t got = fill(second, other, chunk);
        if (!progress.advance(count)) {
            return false;
        }
        if (count != got || !std::equal(one, one + count, other)) {
            return false;
        }
        if (count < chunk) {
            return true;
        }
    }
}

// What is wrong with the pair's game file, if anything; nothing also when
// the verify stopped before its comparison ended.
std::optional<FileFinding> check(const Pair& pair, const std::string& gameDir,
                                 SharedProgress& progress) {
    FileFinding finding{pair.name, pair.source, Finding::Differs, {}, pair.gameStatus};
    const std::string gamePath = gameDir + pair.name;
    const auto& game = pair.gameStatus;
    const auto source = pair.sourceStatus ? os::ReadFile::open(pair.source) : nullptr;
    if (!source) {
        finding.finding = Finding::SourceMissing;
    } else if (!game) {
        finding.finding = os::directoryExists(gamePath) ? Finding::NotRegular : Finding::Missing;
    } else if (game->isLink) {
        finding.finding = Finding::NotRegular;
    } else if (game->size != pair.sourceStatus->size) {
        finding.finding = Finding::Differs;
    } else if (const auto opened = os::ReadFile::open(gamePath); !opened) {
        finding.finding = Finding::Unreadable;
    } else {
        try {
            if (sameBytes(*source, *opened, game->size, progress) || progress.stopped()) {
                return std::nullopt;
            }
        } catch (const IoError& error) {
            finding.finding = Finding::Unreadable;
            finding.reason = error.reason();
        }
        return finding;
    }
    // Not compared: its bytes count as done all the same.
    progress.advance(pair.sourceStatus ? pair.sourceStatus->size : 0);
    return finding;
}

// Compares every pair, several side by side, and notes in `report` what is
// wrong, in list order, or that it was cancelled.
void compareAll(const std::vector<Pair>& pairs, const std::string& gameDir,
                const VerifyProgress& progress, VerifyReport& report) {
    std::uint64_t total = 0;
    for (const Pair& pair : pairs) {
        total += pair.sourceStatus ? pair.sourceStatus->size : 0;
    }
    SharedProgress shared(progress, total);
    if (!shared.tell(true)) {
        report.cancelled = true;
        return;
    }
    std::vector<std::optional<FileFinding>> findings(pairs.size());
    // Declared last: the comparisons end before what they write goes.
    OrderedJobs comparisons(
        pairs.size(), [&](std::size_t i) { findings[i] = check(pairs[i], gameDir, shared); },
        OrderedJobs::workersFor(pairs.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A large file takes a while: the progress is told meanwhile.
        while (!comparisons.waitFor(i, ProgressInterval)) {
            shared.tell(false);
        }
        // What a comparison that ended found counts, also when a stop came
        // meanwhile; one that the stop cut short found nothing.
        if (findings[i]) {
            report.files.push_back(std::move(*findings[i]));
        }
        if (shared.stopped() || !shared.tell(false)) {
            report.cancelled = true;
            return;
        }
        ++report.checked;
    }
    report.cancelled = !shared.tell(true);
}

// Whether a game file is still as a verify saw it: the same file (or none),
// unchanged in every part of its status, its change time included, which
// moves when its bytes are rewritten even if its modification time is put back.
bool asSeen(const std::optional<os::FileStatus>& seen, const std::optional<os::FileStatus>& now) {
    if (!seen || !now) {
        return !seen && !now;
    }
    return now->isSameFileAs(*seen) && now->size == seen->size && now->modified == seen->modified &&
           now->changed == seen->changed && now->permissions == seen->permissions &&
           now->isLink == seen->isLink;
}

// An all-files shard's folder lock, shared, for what reads `shardFolder`
// (none for hand-picked files, as at a Start).
std::optional<ShardFilesLock> folderLock(const TForm00& state, const std::string& shardFolder) {
    std::optional<ShardFilesLock> folder;
    if (!shardFolder.empty()) {
        folder.emplace(dataDirectoryOf(state), shardFolder, ShardFilesLock::Access::Read);
    }
    return folder;
}

}  // namespace

std::vector<FileToCopy> VerifyReport::toRepair() const {
    std::vector<FileToCopy> files;
    for (const FileFinding& file : this->files) {
        if (file.finding != Finding::SourceMissing) {
            files.push_back({file.source, file.name});
        }
    }
    return files;
}

HeldVerify verifyAndHoldStore(const TForm00& state, const ShardType& shard,
                              const std::string& gameDir, const VerifyProgress& progress) {
    VerifyReport report;
    report.gameDir = gameDir;
    report.shardFolder = shard.AllFiles ? shard.Dir : std::string();
    // Locked before anything is read, the shard's folder first, so that no
    // update or Start changes what the verify sees; the store's record is
    // read, and its originals checked, while the files are compared.
    std::optional<ShardFilesLock> folder = folderLock(state, report.shardFolder);
    StoreLock lock(dataDirectoryOf(state), report.gameDir);
    auto storeRead = inBackground([&lock] {
        GameStore store(std::move(lock));
        std::vector<OriginalFault> faults = store.originalFaults();
        return std::make_pair(std::move(store), std::move(faults));
    });
    std::string statusDirectory;
    StringList statusNames;
    std::vector<Pair> pairs = filesOf(shard, statusDirectory, statusNames);
    readStatuses(pairs, statusDirectory, statusNames, report.gameDir);
    compareAll(pairs, report.gameDir, progress, report);
    auto [store, faults] = storeRead.get();
    if (!report.cancelled) {
        report.originals = std::move(faults);
    }
    return {std::move(report), std::move(folder), std::move(store)};
}

VerifyReport verifyShardFiles(const TForm00& state, const ShardType& shard,
                              const std::string& gameDir, const VerifyProgress& progress) {
    return verifyAndHoldStore(state, shard, gameDir, progress).report;
}

RepairOutcome repairGameFiles(GameStore& store, const VerifyReport& report,
                              const CopyProgress& progress) {
    std::vector<const FileFinding*> found;
    std::vector<std::string> names;
    for (const FileFinding& file : report.files) {
        if (file.finding != Finding::SourceMissing) {
            found.push_back(&file);
            names.push_back(file.name);
        }
    }
    RepairOutcome outcome;
    std::vector<FileToCopy> files;
    const auto now = os::fileStatuses(store.gameDir(), names, os::Links::DoNotFollow);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FileFinding& file = *found[i];
        if (asSeen(file.seen, now[i])) {
            files.push_back({file.source, file.name});
        } else if (now[i] && !now[i]->isLink &&
                   os::sameContents(store.gameDir() + file.name, file.source)) {
            ++outcome.alreadyRight;
        } else {
            outcome.changed.push_back(file.name);
        }
    }
    outcome.copied = copyFilesAgain(store, files, progress);
    return outcome;
}

RepairOutcome repairGameFiles(const TForm00& state, const VerifyReport& report,
                              const CopyProgress& progress) {
    const std::optional<ShardFilesLock> folder = folderLock(state, report.shardFolder);
    GameStore store(dataDirectoryOf(state), report.gameDir);
    return repairGameFiles(store, report, progress);
}

std::string repairDoneMessage(const RepairOutcome& repaired, const OwnTextSet& texts) {
    const CopyOutcome& copied = repaired.copied;
    std::string message = formatText(
        texts[OwnText::RepairDone], {std::to_string(copied.total - copied.failed), copied.gameDir});
    if (repaired.alreadyRight > 0) {
        message += '\n';
        message +=
            formatText(texts[OwnText::RepairAlreadyRight], {std::to_string(repaired.alreadyRight)});
    }
    if (!repaired.changed.empty()) {
        message += '\n';
        message += formatText(texts[OwnText::RepairChangedSince],
                              {std::to_string(repaired.changed.size()), repaired.changed.front()});
    }
    return message;
}

std::vector<std::string> verifyLines(const VerifyReport& report, const OwnTextSet& texts) {
    std::vector<std::string> lines;
    for (const FileFinding& file : report.files) {
        switch (file.finding) {
            case Finding::Differs:
                lines.push_back(formatText(texts[OwnText::FindingDiffers], {file.name}));
                break;
            case Finding::Missing:
                lines.push_back(formatText(texts[OwnText::FindingMissing], {file.name}));
                break;
            case Finding::NotRegular:
                lines.push_back(formatText(texts[OwnText::FindingNotRegular], {file.name}));
                break;
            case Finding::Unreadable:
                lines.push_back(
                    formatText(texts[OwnText::FindingUnreadable], {file.name, file.reason}));
                break;
            case Finding::SourceMissing:
                lines.push_back(formatText(texts[OwnText::FindingSourceMissing], {file.source}));
                break;
        }
    }
    for (const OriginalFault& original : report.originals) {
        lines.push_back(formatText(texts[original.missing ? OwnText::FindingOriginalMissing
                                                          : OwnText::FindingOriginalChanged],
                                   {original.name}));
    }
    return lines;
}

std::string verifySummary(const VerifyReport& report, const std::string& shardName,
                          const OwnTextSet& texts) {
    const std::string_view where = report.gameDir.empty() ? texts[OwnText::CurrentDirectoryName]
                                                          : std::string_view(report.gameDir);
    if (report.cancelled) {
        return formatText(texts[OwnText::VerifyCancelled], {shardName});
    }
    std::string summary =
        report.files.empty()
            ? formatText(texts[forCount(OwnText::VerifyAllRight, report.checked)],
                         {shardName, where, std::to_string(report.checked)})
            : formatText(texts[forCount(OwnText::VerifyWrong, report.files.size())],
                         {shardName, where, std::to_string(report.files.size()),
                          std::to_string(report.checked)});
    if (!report.originals.empty()) {
        summary += '\n';
        summary += formatText(texts[OwnText::VerifyOriginalsWrong],
                              {std::to_string(report.originals.size())});
    }
    return summary;
}

}  // namespace corvane
