#include "core/StoreLock.h"

#include <cstdint>

#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/StoreFiles.h"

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

}  // namespace

std::string storeKey(const std::string& gameDir) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : gameDir) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        key[static_cast<std::size_t>(i)] = Digits[hash & 15];
    }
    return key;
}

StoreLock::StoreLock(const std::string& dataDir, const std::string& gameDir,
                     std::chrono::milliseconds wait)
    : m_gameDir(gameDir),
      m_canonicalGameDir(os::canonicalDirectory(gameDir)),
      m_originalsDir(path::withTrailingSeparator(dataDir) + "Originals"),
      m_lockFile(path::withTrailingSeparator(madeDirectory(m_originalsDir)) +
                 storeKey(m_canonicalGameDir) + ".lock"),
      m_lock(m_lockFile, wait) {
    switch (m_lock.state()) {
        case os::FileLock::State::Held:
            return;
        case os::FileLock::State::Busy:
            throw StoreBusy(gameDir);
        case os::FileLock::State::Failed:
            throw IoError("lock", m_lockFile, m_lock.reason());
    }
}

}  // namespace corvane
