#include "core/ShardFolderSwap.h"

#include <vector>

#include "platform/ArchiveFile.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

constexpr std::string_view JournalHeader = "Corvane folder swap 1";

void writeWhole(const std::string& path, std::string_view bytes) {
    const auto writer = os::ReplacingWriter::open(path, os::ReplacingWriter::InPlace::Never);
    writer->write(bytes);
    writer->commit();
}

void failed(const char* action, const std::string& path, const os::OsResult& result) {
    if (!result) {
        throw IoError(action, path, result.reason);
    }
}

std::string journalText(const FolderSwap& swap) {
    std::string text(JournalHeader);
    for (const std::string* line : {&swap.target, &swap.replacement, &swap.aside}) {
        text += '\n';
        text += *line;
    }
    text += '\n';
    return text;
}

// Whether `folder` is one of ours beside `target`: in its directory, under
// a name that no shard's folder bears (a dot first).
bool besideAsOurs(const std::string& folder, const std::string& target) {
    return path::directoryOf(folder) == path::directoryOf(target) &&
           path::fileNamePart(folder).starts_with('.') &&
           path::isBareFileName(path::fileNamePart(folder));
}

// The journal at `path`, when it is whole and names only what a swap of
// ours makes.
std::optional<FolderSwap> readJournal(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = os::readAll(path);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            return std::nullopt;  // cut short
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() != 4 || lines[0] != JournalHeader || lines[1].empty() ||
        !besideAsOurs(lines[2], lines[1]) ||
        (!lines[3].empty() && !besideAsOurs(lines[3], lines[1]))) {
        return std::nullopt;
    }
    return FolderSwap{lines[1], lines[2], lines[3]};
}

// Puts the previous files back in the target's place, and the new ones in
// the replacement's, from wherever the swap stopped. A swap that replaces
// nothing names no aside.
void putBack(const FolderSwap& swap) {
    if (os::directoryExists(swap.target) && !os::directoryExists(swap.replacement) &&
        (swap.aside.empty() || os::directoryExists(swap.aside))) {
        failed("rename", swap.target, os::renameDirectory(swap.target, swap.replacement));
    }
    if (!swap.aside.empty() && os::directoryExists(swap.aside)) {
        failed("rename", swap.aside, os::renameDirectory(swap.aside, swap.target));
    }
}

}  // namespace

void swapShardFolder(const ShardFilesLock& files, const ShardListLock& /*list*/,
                     const FolderSwap& swap, std::string_view newList, const std::string& listPath,
                     const std::function<void()>& stepDone) {
    const auto done = [&] {
        if (stepDone) {
            stepDone();
        }
    };
    const std::string staged = files.stagedListPath();
    const std::string journal = files.journalPath();
    const std::string listTarget = os::replacedFile(listPath);
    const bool replacing = os::directoryExists(swap.target);
    const FolderSwap planned{swap.target, swap.replacement, replacing ? swap.aside : std::string()};
    // The new list first, whole on the disk, then the journal that tells
    // what the swap does: a journal never names a list that is not there.
    writeWhole(staged, newList);
    done();
    try {
        writeWhole(journal, journalText(planned));
        done();
        if (replacing) {
            failed("rename", swap.target, os::renameDirectory(swap.target, swap.aside));
            done();
        }
        failed("rename", swap.replacement, os::renameDirectory(swap.replacement, swap.target));
        done();
        // The step that counts: from here on, the new list and files stand.
        failed("replace", listTarget, os::moveReplacing(staged, listTarget));
        done();
    } catch (...) {
        putBack(planned);
        os::removeFile(journal);
        os::removeFile(staged);
        throw;
    }
    // The previous files go before the journal: a swap killed in between is
    // finished by whoever comes next.
    if (replacing) {
        os::removeTree(swap.aside);
        done();
    }
    os::removeFile(journal);
}

namespace {

// Finishes or undoes the swap whose journal and staged list are `journalPath`
// and `staged`, its folder's lock held alone.
void finishSwapAt(const std::string& journalPath, const std::string& staged) {
    if (os::entryExists(journalPath)) {
        if (const std::optional<FolderSwap> swap = readJournal(journalPath)) {
            if (os::entryExists(staged)) {
                putBack(*swap);
                os::removeTree(swap->replacement);
            } else if (!swap->aside.empty()) {
                os::removeTree(swap->aside);
            }
        }
    }
    // Without a journal, a list staged by a swap killed before it wrote one.
    os::removeFile(staged);
    os::removeFile(journalPath);
}

}  // namespace

void finishSwap(const ShardFilesLock& files) {
    finishSwapAt(files.journalPath(), files.stagedListPath());
}

std::vector<std::string> finishStaleSwaps(const std::string& dataDir) {
    const std::string locks = path::withTrailingSeparator(path::withTrailingSeparator(dataDir) +
                                                          std::string(LocksFolderName));
    std::vector<std::string> underWay;
    for (const std::string& name : os::namesIn(locks).value_or(std::vector<std::string>{})) {
        const bool journal = name.ends_with(".swap");
        if (!journal && !name.ends_with(".list")) {
            continue;
        }
        const std::string base = locks + name.substr(0, name.size() - 5);
        if (!journal && os::entryExists(base + ".swap")) {
            continue;  // the journal's turn
        }
        // A swap under way holds its folder's lock; one that nobody holds
        // was left by a killed Corvane.
        const os::FileLock alone(base + ".lock", std::chrono::milliseconds(0));
        if (alone.held()) {
            finishSwapAt(base + ".swap", base + ".list");
        } else if (const auto left = journal ? readJournal(base + ".swap") : std::nullopt) {
            for (const std::string* folder : {&left->target, &left->replacement, &left->aside}) {
                if (!folder->empty()) {
                    underWay.push_back(*folder);
                }
            }
        }
    }
    return underWay;
}

}  // namespace corvane
