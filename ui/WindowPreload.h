#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/Shard.h"

// What the window's start reads ahead on another thread while the window
// program builds its windows, so that the window's thread spends none of its
// time on it: the shard list, put in the chooser's order. The first
// activation takes the list instead of reading the file itself, with the
// same result.
namespace corvane {

class FontWarmUp;

struct PreloadedShardList {
    ShardRegistry shards;            // as loadShardList appends them
    std::vector<QString> texts;      // their names as shown
    std::vector<std::size_t> order;  // their positions in the chooser's order
    std::exception_ptr failure;      // what stopped the read, if anything
};

// Starts the reading ahead for the data directory `dataDir`, on a thread of
// its own.
void startWindowPreload(const std::string& dataDir);
// The same on `fonts`' thread once it has read the fonts' configuration,
// where it reads one ahead; else on a thread of its own.
void startWindowPreload(const std::string& dataDir, FontWarmUp& fonts);

// What the preload of `dataDir`'s list read, waiting for it to end; nothing
// when no preload of that list was started or it was already taken.
std::optional<PreloadedShardList> takePreloadedShardList(const std::string& dataDir);

}  // namespace corvane
