/*
 * Reads the shard list before it is asked for and hands it over once. Starting parks the list's
 * path and a future in a single static slot; taking empties the slot if the path matches. The slot
 * has no lock, so both calls belong on one thread, and only the future links it to the reading
 * thread.
 */
#include "ui/WindowPreload.h"

#include <future>
#include <utility>

#include "common/NameOrder.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "ui/Pictures.h"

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
    loadImageFormatPlugins();
    PreloadedShardList list;
    try {
        loadShardList(path, list.shards);
    } catch (...) {
        // Kept as data for the taker instead of thrown; whatever was appended before the failure
        // is still converted and sorted below.
        list.failure = std::current_exception();
    }
    list.texts.reserve(list.shards.size());
    for (const ShardType& shard : list.shards) {
        list.texts.push_back(QString::fromUtf8(shard.Name.data(), qsizetype(shard.Name.size())));
    }
    // Positions, not texts: the names b, c, a give the order 2, 0, 1.
    list.order = sortedOrder(list.texts, caseInsensitiveCollator());
    return list;
}

std::string listFileOf(const std::string& dataDir) {
    return path::withTrailingSeparator(dataDir) + std::string(ShardListFileName);
}

}  // namespace

void startWindowPreload(const std::string& dataDir, PreloadOn where) {
    std::string path = listFileOf(dataDir);
    auto result =
        std::async(where == PreloadOn::OwnThread ? std::launch::async : std::launch::deferred,
                   readAhead, path);
    if (where == PreloadOn::ThisThread) {
        result.wait();  // a deferred task runs here and now
    }
    // This destroys an earlier preload that was never taken, and with OwnThread that waits for its
    // thread to finish.
    pending().emplace(Preload{std::move(path), std::move(result)});
}

std::optional<PreloadedShardList> takePreloadedShardList(const std::string& dataDir) {
    std::optional<Preload>& preload = pending();
    // A request for another directory leaves the slot filled, so the matching one can still take
    // it.
    if (!preload || preload->path != listFileOf(dataDir)) {
        return std::nullopt;
    }
    PreloadedShardList list = preload->result.get();
    preload.reset();
    return list;
}

}  // namespace corvane
