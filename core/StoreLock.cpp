#include "core/StoreLock.h"

#include <cstdio>

#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/Fnv1a.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

// Makes the directory that holds the lock file, which must exist before the
// lock does; `directory` itself.
const std::string& madeDirectory(const std::string& directory) {
    if (const os::OsResult made = os::makeDirectory(directory); !made) {
        throw IoError("create", directory, made.reason);
    }
    return directory;
}

// The store's lock, or StoreBusy naming the game directory.
os::FileLock lockedStore(const std::string& lockFile, std::chrono::milliseconds wait,
                         const std::string& gameDir) {
    try {
        return waitForLock(lockFile, wait, os::FileLock::Mode::Exclusive,
                           LockedThing::GameDirectory, gameDir);
    } catch (const LockBusy& busy) {
        throw StoreBusy(gameDir, busy.cancelled());
    }
}

}  // namespace

std::string storeKey(const std::string& gameDir) {
    // Of the directory's name as the data files hold it, so that a store
    // keeps its key whichever encoding the program's texts have.
    const std::string bytes = os::toDataFileBytes(gameDir).value_or(gameDir);
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
    return key;
}

StoreLock::StoreLock(const std::string& dataDir, const std::string& gameDir,
                     std::chrono::milliseconds wait)
    : m_gameDir(gameDir),
      m_canonicalGameDir(os::canonicalDirectory(gameDir)),
      m_originalsDir(path::withTrailingSeparator(dataDir) + "Originals"),
      m_lockFile(path::withTrailingSeparator(madeDirectory(m_originalsDir)) +
                 storeKey(m_canonicalGameDir) + ".lock"),
      m_lock(lockedStore(m_lockFile, wait, gameDir)) {}

}  // namespace corvane
