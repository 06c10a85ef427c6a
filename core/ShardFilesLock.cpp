#include "core/ShardFilesLock.h"

#include "core/LockWait.h"
#include "core/ShardFolderSwap.h"
#include "core/StoreLock.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

// The data directory's "Locks" folder, made when missing, with a trailing
// separator.
std::string locksFolder(const std::string& dataDir) {
    const std::string folder = path::withTrailingSeparator(dataDir) + std::string(LocksFolderName);
    if (const os::OsResult made = os::makeDirectory(folder); !made) {
        throw IoError("create", folder, made.reason);
    }
    return path::withTrailingSeparator(folder);
}

}  // namespace

std::string shardFolderKey(const std::string& shardDir) {
    const std::string folder = path::withoutTrailingSeparator(shardDir);
    if (os::directoryExists(folder)) {
        return storeKey(os::canonicalDirectory(folder));
    }
    return storeKey(os::canonicalDirectory(path::directoryOf(folder)) +
                    path::withTrailingSeparator(std::string(path::fileNamePart(folder))));
}

ShardFilesLock::ShardFilesLock(const std::string& dataDir, const std::string& shardDir,
                               Access access, std::optional<std::chrono::milliseconds> wait)
    : m_shardDir(path::withTrailingSeparator(shardDir)),
      m_access(access),
      m_base(locksFolder(dataDir) + shardFolderKey(shardDir)) {
    const auto patience = wait.value_or(access == Access::Read ? ReadWait : ReplaceWait);
    take(access, patience);
    if (!os::entryExists(journalPath())) {
        // A list staged by a swap killed before its journal: no swap under
        // way can have it while this lock is held.
        os::removeFile(stagedListPath());
        return;
    }
    // A Corvane was killed in the middle of a swap of this folder: it is
    // finished or undone alone, then the lock is taken as asked.
    if (access == Access::Read) {
        m_lock.reset();
        take(Access::Replace, patience);
    }
    m_access = Access::Replace;
    finishSwap(*this);
    if (access == Access::Read) {
        m_lock.reset();
        take(Access::Read, patience);
        m_access = Access::Read;
    }
}

void ShardFilesLock::take(Access access, std::chrono::milliseconds wait) {
    m_lock.emplace(waitForLock(
        m_base + ".lock", wait,
        access == Access::Read ? os::FileLock::Mode::Shared : os::FileLock::Mode::Exclusive,
        LockedThing::ShardFiles, m_shardDir));
}

}  // namespace corvane
