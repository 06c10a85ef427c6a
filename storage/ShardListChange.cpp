#include "storage/ShardListChange.h"

#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "storage/ShardListFile.h"

namespace corvane {

namespace {

std::string listPathOf(const ShardListLock& lock) {
    return lock.dataDir() + std::string(ShardListFileName);
}

}  // namespace

ShardRegistry readShardListUnder(const ShardListLock& lock) {
    const std::string path = listPathOf(lock);
    ShardRegistry shards;
    if (!loadShardList(path, shards) && os::entryExists(path)) {
        throw IoError("open", path, "cannot be read");
    }
    return shards;
}

ShardRegistry changeShardList(const std::string& dataDir, const ShardListEdit& edit) {
    const ShardListLock lock(dataDir);
    ShardRegistry shards = readShardListUnder(lock);
    edit(shards);
    saveShardList(listPathOf(lock), shards);
    return shards;
}

ShardRegistry changeShardListSwapping(const std::string& dataDir, const ShardFilesLock& files,
                                      const FolderSwap& swap, const ShardListEdit& edit,
                                      const std::function<void()>& stepDone) {
    const ShardListLock lock(dataDir);
    ShardRegistry shards = readShardListUnder(lock);
    edit(shards);
    const std::string path = listPathOf(lock);
    // The list is put in place by a rename of a file written beside the
    // lock: refused, as the list's own writer refuses, where that writer
    // could not replace it.
    std::string reason;
    if (!os::ReplacingWriter::tryOpen(path, reason, os::ReplacingWriter::InPlace::Never)) {
        throw IoError("create", path, reason);
    }
    swapShardFolder(files, lock, swap, formatShardList(shards), path, stepDone);
    return shards;
}

}  // namespace corvane
