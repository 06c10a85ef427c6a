/*
 * Runs a shard's update under a progress box and turns the way it ended into an UpdateOutcome.
 * updateWithProgressBox reads the shard's options first, so a shard without a subscription opens
 * no box; syncWithBox then passes the progress on to the box and the gauge, and the box's answer
 * back to the sync. The offline flag is only kept here: updateWithProgressBox does not look at it,
 * so a caller has to ask startsOffline itself.
 */
#include "ui/SyncBoxes.h"

#include "storage/ShardOptionsFile.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/ProgressBox.h"
#include "update/ShardSubscription.h"
#include "update/UpdateMessages.h"

namespace corvane {

namespace {

// Set by startOffline and never cleared, so it holds until the process ends.
bool offline = false;

// The update with its progress box, which is gone once it returns or
// throws: a message box after it is never covered by it.
update::SyncResult syncWithBox(QWidget* parent, const std::string& dataDir, const std::string& name,
                               const DownloadGauge& gauge, const OwnTextSet& texts) {
    const QString downloading = toQString(formatText(texts[OwnText::SyncDownloading], {name}));
    ProgressBox box(downloading, toQString(texts[OwnText::ConfirmCancel]), "SyncProgress", parent);
    box.step(0, 1);  // shown at once: Cancel answers while the server is asked
    // Matches the caption the box was built with, so a first report of the download changes no
    // label.
    update::SyncPhase shown = update::SyncPhase::Downloading;
    return update::syncNamedShard(
        dataDir, name, [&](update::SyncPhase phase, std::uint64_t done, std::uint64_t total) {
            if (phase != shown) {
                shown = phase;
                box.setLabel(phase == update::SyncPhase::Checking
                                 ? toQString(formatText(texts[OwnText::SyncChecking], {name}))
                                 : downloading);
            }
            // The gauge may be empty, and calling an empty std::function throws.
            if (phase == update::SyncPhase::Downloading && gauge && total > 0) {
                gauge(done, total);
            }
            // A total of 0 goes in as 1, so 0 of 0 reaches the box as 0 of 1, like the first step
            // above.
            return box.step(done, total == 0 ? 1 : total);
        });
}

}  // namespace

void startOffline() {
    offline = true;
}

bool startsOffline() {
    return offline;
}

std::string updateFailedText(const update::SyncProblem& problem, const std::string& name,
                             bool beforeStart, const OwnTextSet& texts) {
    // The full stop is added here, so the problem's own text has to come without one.
    std::string message = update::syncProblemMessage(problem, name, texts) + ". " +
                          std::string(texts[OwnText::SyncKept]);
    if (beforeStart) {
        message += ' ' + std::string(texts[OwnText::SyncStartsAnyway]);
    }
    return message;
}

UpdateOutcome updateWithProgressBox(QWidget* parent, const std::string& dataDir,
                                    const std::string& name, const DownloadGauge& gauge,
                                    bool beforeStart, const OwnTextSet& texts) {
    try {
        if (!update::subscriptionOf(readShardOptions(dataDir, name))) {
            return UpdateOutcome::NotSubscribed;
        }
        const update::SyncResult result = syncWithBox(parent, dataDir, name, gauge, texts);
        if (!beforeStart) {
            showMessage(toQString(update::syncResultMessage(result, name, texts)));
        }
        return UpdateOutcome::Updated;
    } catch (const update::SyncProblem& problem) {
        // A cancel arrives as a SyncProblem too and is sorted out first, or the player would be
        // told of a failure they asked for.
        if (problem.kind() == update::SyncProblem::Kind::Cancelled) {
            return UpdateOutcome::Cancelled;
        }
        showMessage(toQString(updateFailedText(problem, name, beforeStart, texts)));
        return UpdateOutcome::NotUpdated;
    } catch (const update::NotSubscribed&) {
        // The sync gets only the folder and the name, not the options read above, so it can still
        // find no subscription; that ends as quietly as the check does.
        return UpdateOutcome::NotSubscribed;
    } catch (const ShardOptionsDamaged& damaged) {
        showMessage(toQString(damaged.message(texts)));
        return UpdateOutcome::NotUpdated;
    }
}

}  // namespace corvane
