#pragma once

#include <functional>
#include <string>

#include "core/Shard.h"
#include "core/ShardFilesLock.h"
#include "core/ShardFolderSwap.h"
#include "core/ShardListLock.h"

// A change of the shard list as one step of its own: under the list's lock
// the list is read as it is now, changed and written back, so that a record
// another Corvane added or changed meanwhile is never lost.
namespace corvane {

// What a change does to the list as it stands; it may throw to change
// nothing.
using ShardListEdit = std::function<void(ShardRegistry& shards)>;

// Reads the shard list of the data directory that `lock` guards, as it is
// now: empty when there is none. Throws IoError when it exists but cannot be
// opened or read to its end, so that no list is ever written over one that
// could not be read.
ShardRegistry readShardListUnder(const ShardListLock& lock);

// Changes the shard list of `dataDir` by `edit` and writes it back, all
// under the list's lock; returns the list as written. Throws LockBusy,
// IoError, or what `edit` throws: nothing is written then.
ShardRegistry changeShardList(const std::string& dataDir, const ShardListEdit& edit);

// The same, and in the same step `swap` of the shard folder whose lock
// `files` holds for Replace (see swapShardFolder, which tells `stepDone`
// of its steps): the list's record and the folder change together or not
// at all.
ShardRegistry changeShardListSwapping(const std::string& dataDir, const ShardFilesLock& files,
                                      const FolderSwap& swap, const ShardListEdit& edit,
                                      const std::function<void()>& stepDone = {});

}  // namespace corvane
