#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/FileLock.h"

// One writer of the shard list at a time: every change of "Shards.zem" and
// of the side files beside it is a read, a change and a write under this
// lock of the data directory, so that no Corvane writes back a list that
// misses what another has just added. It is held for that step alone, never
// across a dialog, an unpacking or a download.
namespace corvane {

inline constexpr std::string_view ShardListLockName = "Shards.zem.lock";

class ShardListLock {
public:
    // A change of the list takes milliseconds; a whole import's swap, a
    // little more.
    static constexpr std::chrono::milliseconds DefaultWait{10000};

    // Takes the lock of the shard list in `dataDir`, waiting up to `wait`
    // while another holds it and telling the process's lock-wait observer.
    // Throws LockBusy when it stays taken or the wait is given up, IoError
    // when it cannot be made.
    explicit ShardListLock(const std::string& dataDir,
                           std::chrono::milliseconds wait = DefaultWait);

    const std::string& dataDir() const { return m_dataDir; }

private:
    std::string m_dataDir;
    os::FileLock m_lock;
};

}  // namespace corvane
