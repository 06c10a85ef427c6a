/*
 * Runs the sync and subscribe modes and turns every outcome into text on a stream and an exit
 * status. Both modes do their work inside reported, which catches the expected exceptions, while
 * syncStatus picks the status for a stopped update. A Start goes through syncBeforeStart, which
 * runs the same sync but lets only an interruption hold the Start back. Subscribing checks its
 * arguments before it touches the data directory, and both modes tell the window of the list once
 * the work has succeeded.
 */
#include "cli/SyncCommand.h"

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "core/ListLine.h"
#include "core/LockWait.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "storage/ShardOptionsFile.h"
#include "update/ShardSubscription.h"
#include "update/UpdateMessages.h"

namespace corvane::cli {

namespace {

using update::SyncPhase;
using update::SyncProblem;

// A sync's progress on the bars of its two phases, stopping once Ctrl+C
// came.
update::SyncProgress barsFor(const CopyProgress& checking, const CopyProgress& downloading) {
    // The wrapped bars are held by value, so the returned function may outlive both arguments.
    // syncBeforeStart passes an empty `checking`, and its wrapper is still called here in the
    // checking phase.
    return [checkingBar = stopOnInterrupt(checking), downloadingBar = stopOnInterrupt(downloading)](
               SyncPhase phase, std::uint64_t done, std::uint64_t total) {
        return phase == SyncPhase::Checking ? checkingBar(done, total)
                                            : downloadingBar(done, total);
    };
}

// Runs `work` on the data directory in the current directory and returns
// its status; what it throws is reported on `errors` with its own status,
// a refused update saying that the shard keeps its files when it `kept`
// any.
int reported(const std::string& name, bool kept, std::ostream& errors,
             const std::function<int()>& work) {
    // An exception of a type not caught below passes on to the caller, so a new kind of failure in
    // `work` needs its own branch to get a message and a status.
    try {
        return work();
    } catch (const SyncProblem& problem) {
        errors << "corvane: " << update::syncProblemMessage(problem, name, EnglishOwnTexts);
        // The line is still open here, so the remark joins the message. A cancelled sync was
        // stopped by the user and goes without it.
        if (kept && problem.kind() != SyncProblem::Kind::Cancelled) {
            errors << ". " << EnglishOwnTexts[OwnText::SyncKept];
        }
        errors << '\n';
        return syncStatus(problem);
    } catch (const update::NotSubscribed&) {
        errors << "corvane: " << formatText(EnglishOwnTexts[OwnText::SyncNotSubscribed], {name})
               << '\n';
        return CannotStart;
    } catch (const ShardOptionsDamaged& damaged) {
        errors << "corvane: " << damaged.message(EnglishOwnTexts) << '\n';
        return CannotStart;
    } catch (const LockBusy& busy) {
        errors << "corvane: " << lockBusyMessage(busy, EnglishOwnTexts) << '\n';
        return StoreInUse;
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
        return CannotStart;
    }
}

}  // namespace

// Kinds that a script would treat alike share a status: a wrong hash, a failed download and a lack
// of room all give UpdateFailed. Cancelled has to stay Interrupted, since syncBeforeStart
// recognises Ctrl+C by that value.
int syncStatus(const SyncProblem& problem) {
    using Kind = SyncProblem::Kind;
    switch (problem.kind()) {
        case Kind::Unreachable:
            return UpdateUnreachable;
        case Kind::WrongHash:
        case Kind::DownloadFailed:
        case Kind::NoRoom:
        case Kind::Failed:
            return UpdateFailed;
        case Kind::Busy:
            return StoreInUse;
        case Kind::Cancelled:
            return Interrupted;
        // A kind not listed above, a newly added one included, counts as a refused update.
        default:
            return UpdateRefused;
    }
}

int syncShardNamed(const std::string& name, const CopyProgress& checking,
                   const CopyProgress& downloading, std::ostream& out, std::ostream& errors) {
    const std::string dataDir = os::currentDirectory();
    return reported(name, true, errors, [&] {
        // Lives as long as the work, so Ctrl+C reaches the sync through the bars; it is gone again
        // before reported writes about an exception.
        const InterruptCatcher catcher;
        const update::SyncResult result =
            update::syncNamedShard(dataDir, name, barsFor(checking, downloading));
        tellTheWindowOfTheList(dataDir);
        // Said before the result, so that the user sees the change of key first. The dereference
        // relies on the sync handing over only a key that parsePublicKey accepts.
        if (result.newKey) {
            out << formatText(EnglishOwnTexts[OwnText::SyncKeyChanged],
                              {name, update::parsePublicKey(*result.newKey)->idHex()})
                << '\n';
        }
        out << update::syncResultMessage(result, name, EnglishOwnTexts) << '\n';
        return Success;
    });
}

int syncBeforeStart(const std::string& name, const CopyProgress& downloading,
                    std::ostream& errors) {
    const std::string dataDir = os::currentDirectory();
    try {
        // Only the stored options are read here, so a shard without a subscription starts without
        // a sync and without output.
        if (!update::subscriptionOf(readShardOptions(dataDir, name))) {
            return Success;
        }
    } catch (const ShardOptionsDamaged&) {
        return Success;  // the Start says so, as it cannot go on without its options
    }
    // The sync's own output goes to `errors` as well, since this function has no other stream.
    const int status = syncShardNamed(name, {}, downloading, errors, errors);
    if (status == Interrupted) {
        return Interrupted;
    }
    // UpdateUnreachable, for example, adds this line below the sync's own message and then becomes
    // Success, so the Start goes on.
    if (status != Success) {
        errors << "corvane: " << EnglishOwnTexts[OwnText::SyncStartsAnyway] << '\n';
    }
    return Success;
}

int subscribeShardNamed(const std::string& name, const std::string& url, const std::string& key,
                        std::ostream& out, std::ostream& errors) {
    // The name, the URL and the key are checked in this order, and the first bad one ends the
    // command before anything is stored.
    if (name.empty() || !fitsListLine(name) || !os::fitsDataFile(name) || !canHaveOptions(name)) {
        errors << "corvane: the shard list cannot hold the name \"" << name << "\".\n";
        return CannotStart;
    }
    if (const OptionProblem problem = checkOptionValue(OptionKey::UpdateUrl, url);
        problem != OptionProblem::None) {
        errors << "corvane: " << url << ": " << optionProblemText(problem, EnglishOwnTexts) << '\n';
        return CannotStart;
    }
    const auto pinned = update::parsePublicKey(key);
    if (!pinned) {
        errors << "corvane: " << key << ": "
               << optionProblemText(OptionProblem::NotPublicKey, EnglishOwnTexts) << '\n';
        return CannotStart;
    }
    const std::string dataDir = os::currentDirectory();
    // `kept` is false because the shard may not exist yet, so a refusal must not speak of files it
    // keeps.
    return reported(name, false, errors, [&] {
        const update::SubscribeResult result = update::subscribeShard(dataDir, name, url, *pinned);
        tellTheWindowOfTheList(dataDir);
        out << formatText(EnglishOwnTexts[OwnText::Subscribed], {name, url, pinned->idHex()})
            << '\n';
        // Set when the subscription had to create the shard; an existing one gets only the line
        // above.
        if (result.made) {
            out << formatText(EnglishOwnTexts[OwnText::SubscribedShardMade], {name}) << '\n';
        }
        return Success;
    });
}

}  // namespace corvane::cli
