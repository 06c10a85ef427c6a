#include "core/ShardListLock.h"

#include "core/LockWait.h"
#include "platform/PathRules.h"

namespace corvane {

ShardListLock::ShardListLock(const std::string& dataDir, std::chrono::milliseconds wait)
    : m_dataDir(path::withTrailingSeparator(dataDir)),
      m_lock(waitForLock(m_dataDir + std::string(ShardListLockName), wait,
                         os::FileLock::Mode::Exclusive, LockedThing::ShardList, m_dataDir)) {}

}  // namespace corvane
