/*
 * Reads the shard list and sorts it on another thread, then hands it over once. startWindowPreload
 * leaves a future and the file's path in the slot that pending holds; takePreloadedShardList waits
 * for that future and empties the slot, which has no lock.
 */
#include "ui/WindowPreload.h"

#include <future>
#include <memory>
#include <utility>

#include "common/NameOrder.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "ui/FontWarmUp.h"

namespace corvane {

namespace {

struct Preload {
    std::string path;
    std::future<PreloadedShardList> result;
};

// One preload a run, started before the window and taken by its first
// activation, both on the user-interface thread.
std::optional<Preload>& pending() {
    static std::optional<Preload> preload;
    return preload;
}

PreloadedShardList readAhead(const std::string& path) {
    PreloadedShardList list;
    try {
        loadShardList(path, list.shards);
    } catch (...) {
        // Kept rather than thrown, so that shards appended before the failure still get their
        // texts and order.
        list.failure = std::current_exception();
    }
    list.texts.reserve(list.shards.size());
    for (const ShardType& shard : list.shards) {
        list.texts.push_back(QString::fromUtf8(shard.Name.data(), qsizetype(shard.Name.size())));
    }
    // The shards stay in file order: names b, A, c give the order 1, 0, 2.
    list.order = sortedOrder(list.texts, caseInsensitiveCollator());
    return list;
}

std::string listFileOf(const std::string& dataDir) {
    return path::withTrailingSeparator(dataDir) + std::string(ShardListFileName);
}

}  // namespace

void startWindowPreload(const std::string& dataDir) {
    std::string path = listFileOf(dataDir);
    // Without launch::async the read could be deferred until get, and so run on the window's
    // thread.
    auto result = std::async(std::launch::async, readAhead, path);
    pending().emplace(Preload{std::move(path), std::move(result)});
}

void startWindowPreload(const std::string& dataDir, FontWarmUp& fonts) {
    if (!fonts.readsAhead()) {
        startWindowPreload(dataDir);
        return;
    }
    std::string path = listFileOf(dataDir);
    // A packaged_task can only be moved; the shared_ptr keeps the lambda given to thenRun
    // copyable.
    auto task = std::make_shared<std::packaged_task<PreloadedShardList()>>(
        [path] { return readAhead(path); });
    pending().emplace(Preload{std::move(path), task->get_future()});
    fonts.thenRun([task] { (*task)(); });
}

std::optional<PreloadedShardList> takePreloadedShardList(const std::string& dataDir) {
    std::optional<Preload>& preload = pending();
    if (!preload || preload->path != listFileOf(dataDir)) {
        return std::nullopt;
    }
    PreloadedShardList list = preload->result.get();
    // A future gives its result once, so the slot is emptied and a second call returns nothing.
    preload.reset();
    return list;
}

}  // namespace corvane
