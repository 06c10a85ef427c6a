/*
 * Takes a lock file with a bounded wait, relays that wait to one process-wide observer and turns
 * each outcome other than a held lock into an exception. waitForLock reads the observer's pointer
 * without synchronization, so it has to be set before threads start to wait. The two message
 * functions choose a pattern by the kind of thing locked, with the shard's files as the fallback
 * after the switch, and put the subject in as %1.
 */
#include "core/LockWait.h"

#include "platform/IoError.h"

namespace corvane {

namespace {

LockWaitObserver* processObserver = nullptr;

}  // namespace

void setLockWaitObserver(LockWaitObserver* observer) {
    processObserver = observer;
}

os::FileLock waitForLock(const std::string& lockFile, std::chrono::milliseconds wait,
                         os::FileLock::Mode mode, LockedThing thing, const std::string& subject) {
    bool told = false;
    os::FileLock::WaitObserver observer;
    if (processObserver != nullptr) {
        // Captures locals by reference, so it is good only for calls made before this function
        // returns.
        observer = [&](std::chrono::milliseconds waited) {
            told = true;
            return processObserver->waiting(thing, subject, waited);
        };
    }
    os::FileLock lock(lockFile, wait, mode, observer);
    // Pairs waitEnded with waiting: a lock had at once tells the observer nothing. It comes before
    // the switch, so that a wait ending in an exception is closed too.
    if (told) {
        processObserver->waitEnded();
    }
    switch (lock.state()) {
        case os::FileLock::State::Held:
            return lock;
        case os::FileLock::State::Busy:
            throw LockBusy(thing, subject, false);
        case os::FileLock::State::Cancelled:
            throw LockBusy(thing, subject, true);
        case os::FileLock::State::Failed:
            // Leaves the switch for the IoError below, which carries the lock's own reason.
            break;
    }
    throw IoError("lock", lockFile, lock.reason());
}

std::string lockBusyMessage(const LockBusy& busy, const OwnTextSet& texts) {
    switch (busy.thing()) {
        case LockedThing::GameDirectory:
            return formatText(texts[OwnText::StoreBusy], {busy.subject()});
        case LockedThing::ShardList:
            return formatText(texts[OwnText::ShardListBusy], {busy.subject()});
        case LockedThing::ImportFolder:
            return formatText(texts[OwnText::ImportBusy], {busy.subject()});
        case LockedThing::ShardFiles:
            break;
    }
    return formatText(texts[OwnText::ShardFilesBusy], {busy.subject()});
}

std::string lockWaitMessage(LockedThing thing, const std::string& subject,
                            const OwnTextSet& texts) {
    switch (thing) {
        case LockedThing::GameDirectory:
            return formatText(texts[OwnText::StoreWait], {subject});
        case LockedThing::ShardList:
            return formatText(texts[OwnText::ShardListWait], {subject});
        case LockedThing::ImportFolder:
            return formatText(texts[OwnText::ImportWait], {subject});
        case LockedThing::ShardFiles:
            break;
    }
    return formatText(texts[OwnText::ShardFilesWait], {subject});
}

}  // namespace corvane
