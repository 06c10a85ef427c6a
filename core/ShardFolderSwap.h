#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ShardFilesLock.h"
#include "core/ShardListLock.h"

// Replacing a shard's folder and the shard list as one step: after a kill at
// any moment, the list's record and the folder agree (the old record with
// the old files, or the new with the new). The new list is written first
// beside the lock, then a journal that names the three folders, then the
// folders are renamed, and the new list's rename over the old is the step
// that counts. Whoever takes the folder's lock next finds the journal and
// finishes the swap (the new list in place) or undoes it (not in place).
namespace corvane {

struct FolderSwap {
    std::string target;       // the shard's folder, without a trailing separator
    std::string replacement;  // the complete new files: a folder beside it
    std::string aside;        // where the previous files go meanwhile, beside it
};

// Puts `swap.replacement` in the place of `swap.target` (whose previous files
// are removed, when it had any) and `newList` in the place of the shard list
// file `listPath`, as one step. `files` must hold the target's lock for
// Replace, `list` the shard list's. `stepDone`, when given, is told after
// each step that stands on the disk (the kill tests stop there). Throws
// IoError; nothing has changed then.
void swapShardFolder(const ShardFilesLock& files, const ShardListLock& list, const FolderSwap& swap,
                     std::string_view newList, const std::string& listPath,
                     const std::function<void()>& stepDone = {});

// Finishes or undoes the swap whose journal `files` (held for Replace) finds:
// done when the new list is in place (the previous files go), undone when
// it is not (the previous files come back, the new ones go). A journal that
// is not ours, or that names folders elsewhere than beside its target, is
// dropped and nothing else is touched. Nothing happens without a journal.
void finishSwap(const ShardFilesLock& files);

// Finishes or undoes every swap in `dataDir` that a killed Corvane left
// (each under its folder's lock, taken without waiting); returns the
// folders that the swaps still under way (their locks held) name, which no
// clean-up may touch.
std::vector<std::string> finishStaleSwaps(const std::string& dataDir);

}  // namespace corvane
