#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "core/OwnTexts.h"
#include "platform/FileLock.h"

// How this process waits for a lock that another Corvane holds, and what it
// says when it gives up. Every lock of ours (a game directory's store, the
// shard list, a shard's files) waits its own patience; meanwhile the front
// shows that it waits: the command line on standard error, the window in a
// box with Cancel.
namespace corvane {

// What a lock guards.
enum class LockedThing {
    GameDirectory,  // subject: the game directory whose store it is
    ShardList,      // subject: the data directory
    ShardFiles,     // subject: the shard's folder
    ImportFolder,   // subject: the import folder, which one import at a time holds
};

// What a front shows while this process waits for a lock. Told on the
// thread that waits.
class LockWaitObserver {
public:
    virtual ~LockWaitObserver() = default;
    // Now and then during a wait for `thing` named `subject`: how long it has
    // lasted. Returning false gives the wait up.
    virtual bool waiting(LockedThing thing, const std::string& subject,
                         std::chrono::milliseconds waited) = 0;
    // The wait that `waiting` was told of is over, however it ended.
    virtual void waitEnded() = 0;
};

// The observer of every wait of this process from now on (none: null); a
// front sets it once, before any lock is asked for, and it must outlive
// every lock asked for after.
void setLockWaitObserver(LockWaitObserver* observer);

// Another Corvane held a lock for the whole wait, or the player gave the
// wait up: nothing was done.
class LockBusy : public std::runtime_error {
public:
    LockBusy(LockedThing thing, std::string subject, bool cancelled)
        : std::runtime_error("another Corvane holds the lock of " + subject),
          m_thing(thing),
          m_subject(std::move(subject)),
          m_cancelled(cancelled) {}

    LockedThing thing() const { return m_thing; }
    const std::string& subject() const { return m_subject; }
    // The player gave the wait up, and so needs no word of it.
    bool cancelled() const { return m_cancelled; }

private:
    LockedThing m_thing;
    std::string m_subject;
    bool m_cancelled;
};

// Takes the lock of `lockFile` for `thing` named `subject`, waiting up to
// `wait` while another holds it and telling the process's observer. Throws
// LockBusy when it stays taken or the wait is given up, IoError when it
// cannot be made.
os::FileLock waitForLock(const std::string& lockFile, std::chrono::milliseconds wait,
                         os::FileLock::Mode mode, LockedThing thing, const std::string& subject);

// What to tell the player of `busy`, in the language of `texts`.
std::string lockBusyMessage(const LockBusy& busy, const OwnTextSet& texts);

// What to tell the player while waiting for `thing` named `subject`.
std::string lockWaitMessage(LockedThing thing, const std::string& subject, const OwnTextSet& texts);

}  // namespace corvane
