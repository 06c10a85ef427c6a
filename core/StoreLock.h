#pragma once

#include <chrono>
#include <string>

#include "core/LockWait.h"
#include "platform/FileLock.h"

// One writer per store: every step that reads or changes a game directory's
// store holds its lock for the whole step, so that two Corvanes (a shortcut
// clicked twice, a restore beside a Start) never work on one store at once.
namespace corvane {

// A stable name for a game directory's store: FNV-1a of its path, in hex.
std::string storeKey(const std::string& gameDir);

// Another Corvane held the game directory's store for the whole wait, or
// the player gave the wait up.
class StoreBusy : public LockBusy {
public:
    explicit StoreBusy(std::string gameDir, bool cancelled = false)
        : LockBusy(LockedThing::GameDirectory, std::move(gameDir), cancelled) {}

    const std::string& gameDir() const { return subject(); }
};

// The exclusive right to the store of one game directory in one data
// directory, keyed like the store: by the game directory's canonical path,
// however it is spelled. The lock file is "Originals/<key>.lock". The
// system releases the lock when its holder dies, so a killed Corvane leaves
// none behind.
class StoreLock {
public:
    // Long enough for a second Start that comes during another's copy and
    // its five-second wait for the launch to go on after it; short against
    // a player's patience.
    static constexpr std::chrono::milliseconds DefaultWait{20000};

    // Takes the lock, waiting up to `wait` while another holds it and telling
    // the process's lock-wait observer. Throws StoreBusy when it stays taken
    // or the wait is given up, IoError when it cannot be made.
    StoreLock(const std::string& dataDir, const std::string& gameDir,
              std::chrono::milliseconds wait = DefaultWait);

    const std::string& gameDir() const { return m_gameDir; }
    const std::string& canonicalGameDir() const { return m_canonicalGameDir; }
    // The data directory's "Originals" directory, which holds every store.
    const std::string& originalsDir() const { return m_originalsDir; }

private:
    std::string m_gameDir;
    std::string m_canonicalGameDir;
    std::string m_originalsDir;
    std::string m_lockFile;
    os::FileLock m_lock;
};

}  // namespace corvane
