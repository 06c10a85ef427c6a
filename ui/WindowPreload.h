#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/Shard.h"

// What the window's start reads ahead while it would otherwise wait (for the
// fonts' configuration), or on a thread of its own while the window program
// builds its windows, so that it costs the start none of the time the two
// can share: the toolkit's image format plugins, then the shard list, put in
// the chooser's order. The first activation takes the list instead of
// reading the file itself, with the same result.
namespace corvane {

struct PreloadedShardList {
    ShardRegistry shards;            // as loadShardList appends them
    std::vector<QString> texts;      // their names as shown
    std::vector<std::size_t> order;  // their positions in the chooser's order
    std::exception_ptr failure;      // what stopped the read, if anything
};

enum class PreloadOn {
    ThisThread,  // now, before returning: the caller would wait meanwhile
    OwnThread,   // beside the caller
};

// Starts the reading ahead, for the data directory `dataDir`.
void startWindowPreload(const std::string& dataDir, PreloadOn where);

// What the preload of `dataDir`'s list read, waiting for it to end; nothing
// when no preload of that list was started or it was already taken.
std::optional<PreloadedShardList> takePreloadedShardList(const std::string& dataDir);

}  // namespace corvane
