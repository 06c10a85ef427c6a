#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/Shard.h"

// The shard list read and put in the chooser's order on a thread of its own
// while the window program builds its windows, so that a long list costs the
// window's start none of the time the two could share. The first
// activation takes it instead of reading the file itself, with the same
// result.
namespace corvane {

struct PreloadedShardList {
    ShardRegistry shards;            // as loadShardList appends them
    std::vector<QString> texts;      // their names as shown
    std::vector<std::size_t> order;  // their positions in the chooser's order
    std::exception_ptr failure;      // what stopped the read, if anything
};

// Starts reading the shard list file of the data directory `dataDir`.
void preloadShardList(const std::string& dataDir);

// What the preload of `dataDir`'s list read, waiting for it to end; nothing
// when no preload of that list was started or it was already taken.
std::optional<PreloadedShardList> takePreloadedShardList(const std::string& dataDir);

}  // namespace corvane
