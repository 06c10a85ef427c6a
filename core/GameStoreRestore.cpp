#include "core/GameFileChecks.h"
#include "core/GameStore.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/PathRules.h"

// The restore: the game directory given back as it was before Corvane's
// first Start into it.
namespace corvane {

using namespace store;

void GameStore::restoreEntries(RestoreOutcome& outcome, bool originals) {
    std::vector<std::string> names;
    for (const StoreEntry& entry : m_entries) {
        if (entry.keptOriginal == originals) {
            names.push_back(entry.name);
        }
    }
    // The statuses are read a directory at a time; each name's step changes
    // only its own files.
    const auto gameStatuses = os::fileStatuses(m_gameDir, names, os::Links::DoNotFollow);
    const auto keptStatuses = originals
                                  ? os::fileStatuses(keptPath(""), names, os::Links::DoNotFollow)
                                  : std::vector<std::optional<os::FileStatus>>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const StoreEntry& entry = *find(name);
        const std::string game = gameFile(name);
        const auto& now = gameStatuses[i];
        const bool ownCopy = isOwnCopy(entry, now);
        os::OsResult result;
        bool changed = false;
        if (!originals) {
            if (now && ownCopy) {
                result = os::removeFile(game);
                outcome.removed += result ? 1 : 0;
            } else {
                changed = now.has_value();
            }
        } else if (const auto& kept = keptStatuses[i]) {
            if (now && isKeptFile(*now, game, *kept, keptPath(name))) {
                // Never replaced: a Start that failed or was killed before its copy.
                result = os::removeFile(keptPath(name));
            } else if (!now || ownCopy) {
                result = os::moveReplacing(keptPath(name), game);
                outcome.putBack += result ? 1 : 0;
            } else {
                changed = true;
            }
        }
        // No kept file: put back by a restore that did not finish. A file
        // that the system would not let go (a running game holds it) keeps
        // its record and its original for the next restore.
        if (changed) {
            outcome.leftAlone.push_back(name + ": changed since Corvane wrote it");
        } else if (!result) {
            outcome.notRestored.push_back(name + ": " + result.reason);
        } else {
            erase(name);  // `entry` goes with it
        }
    }
}

namespace {

void noteSetAside(RestoreOutcome& outcome, const std::string& name) {
    if (outcome.setAside++ == 0) {
        outcome.firstSetAside = name;
    }
}

}  // namespace

// Kept files that no record names (a first Start killed before it saved
// its manifest, or a lost manifest): the same as the game file, they go; with
// no game file of their name, they are put back; otherwise they are kept
// aside, never deleted.
void GameStore::restoreUnrecordedKept(RestoreOutcome& outcome) {
    const std::vector<KeptFile> keptFiles = unrecordedKept();
    std::vector<std::string> names;
    names.reserve(keptFiles.size());
    for (const KeptFile& file : keptFiles) {
        names.push_back(file.name);
    }
    const auto gameStatuses = os::fileStatuses(m_gameDir, names, os::Links::DoNotFollow);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::string kept = keptPath(name);
        const auto& now = gameStatuses[i];
        if (now && isKeptFile(*now, gameFile(name), keptFiles[i].status, kept)) {
            os::removeFile(kept);
        } else if (!now) {
            outcome.putBack += os::moveReplacing(kept, gameFile(name)) ? 1 : 0;
        } else if (!setAside(kept, false)) {
            noteSetAside(outcome, name);  // still in Kept/, still kept
        }
    }
}

// Files kept aside go back where the game directory has no file of their
// name; the others stay, and are reported.
void GameStore::offerSetAsideBack(RestoreOutcome& outcome) {
    for (const std::string& path : setAsideFiles()) {
        const std::string game = gameFile(std::string(path::fileNamePart(path)));
        if (!os::fileStatus(game, os::Links::DoNotFollow) && os::moveReplacing(path, game)) {
            ++outcome.putBack;
            os::removeEmptyDirectory(path::directoryOf(path));
        } else {
            noteSetAside(outcome, std::string(path::fileNamePart(path)));
        }
    }
    os::removeEmptyDirectory(asideDirectory());
    outcome.asideDirectory = asideDirectory();
}

RestoreOutcome GameStore::restore() {
    removeCopyLeftovers();
    RestoreOutcome outcome;
    // Added files go first, so that the originals find room.
    restoreEntries(outcome, false);
    save();
    restoreEntries(outcome, true);
    save();
    restoreUnrecordedKept(outcome);
    offerSetAsideBack(outcome);
    return outcome;
}

std::string restoreMessage(const std::string& gameDir, const RestoreOutcome& outcome,
                           const OwnTextSet& texts) {
    if (outcome.nothingToDo()) {
        return formatText(texts[OwnText::NothingToRestore], {gameDir});
    }
    std::string message =
        formatText(texts[OwnText::RestoreDone],
                   {std::to_string(outcome.putBack), std::to_string(outcome.removed), gameDir});
    if (!outcome.leftAlone.empty()) {
        message += '\n';
        message +=
            formatText(texts[OwnText::RestoreLeftAlone],
                       {std::to_string(outcome.leftAlone.size()), outcome.leftAlone.front()});
    }
    if (!outcome.notRestored.empty()) {
        message += '\n';
        message +=
            formatText(texts[OwnText::RestoreNotNow],
                       {std::to_string(outcome.notRestored.size()), outcome.notRestored.front()});
    }
    if (outcome.setAside > 0) {
        message += '\n';
        message += formatText(
            texts[OwnText::RestoreSetAside],
            {std::to_string(outcome.setAside), outcome.asideDirectory, outcome.firstSetAside});
    }
    return message;
}

}  // namespace corvane
