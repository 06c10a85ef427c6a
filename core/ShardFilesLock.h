#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileLock.h"

// A shard's files change only when nobody reads them: every step that reads
// a shard's folder (a Start's plan and copy, a verify, a repair, an export)
// holds its lock shared, and a step that replaces the folder's files (an
// update's swap) holds it alone. The lock files live in the data directory's
// "Locks" folder, keyed by the folder's canonical path like the store's, so
// that every spelling of a folder shares one lock.
//
// Locks are taken in one order, so that two Corvanes never wait on each
// other: a shard's files (of one shard at a time), then the shard list, then
// a game directory's store.
namespace corvane {

inline constexpr std::string_view LocksFolderName = "Locks";

class ShardFilesLock {
public:
    enum class Access {
        Read,     // beside other readers
        Replace,  // alone
    };

    // A swap takes milliseconds, so a reader waits little more than for
    // another's copy to end. A replacer waits for the readers: a Start's
    // copy of a large shard, an export.
    static constexpr std::chrono::milliseconds ReadWait{20000};
    static constexpr std::chrono::milliseconds ReplaceWait{60000};

    // Takes the lock of the shard folder `shardDir` in `dataDir`, waiting up
    // to `wait` (by default the access's) while another holds it and telling
    // the process's lock-wait observer. A swap of the folder that a killed
    // Corvane left halfway is first finished or undone (see finishSwap), so
    // that what a holder finds is whole. Throws LockBusy when it stays taken
    // or the wait is given up, IoError when it cannot be made.
    ShardFilesLock(const std::string& dataDir, const std::string& shardDir, Access access,
                   std::optional<std::chrono::milliseconds> wait = std::nullopt);

    // The folder, with a trailing separator, as it was given.
    const std::string& shardDir() const { return m_shardDir; }
    Access access() const { return m_access; }
    // Where a swap of this folder keeps its journal and the shard list it
    // is about to put in place.
    std::string journalPath() const { return m_base + ".swap"; }
    std::string stagedListPath() const { return m_base + ".list"; }

private:
    void take(Access access, std::chrono::milliseconds wait);

    std::string m_shardDir;
    Access m_access;
    std::string m_base;  // the lock file's path without its extension
    std::optional<os::FileLock> m_lock;
};

// The lock key of a shard folder: the store key of its canonical path (of
// its parent's when the folder does not exist yet).
std::string shardFolderKey(const std::string& shardDir);

}  // namespace corvane
