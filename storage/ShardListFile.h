#pragma once

#include <string>
#include <string_view>

#include "core/ListLine.h"
#include "core/Shard.h"
#include "platform/FileAccess.h"

namespace corvane {

inline constexpr std::string_view ShardListFileName = "Shards.zem";
inline constexpr std::string_view ShardListHeader = "Corvane - Shards version 1";

// Appends every shard of the list file at `path` to `registry`. Returns false,
// changing nothing, when the file cannot be opened. A failing read throws
// IoError; the shards read before it stay in the registry.
bool loadShardList(const std::string& path, ShardRegistry& registry);

// The same for a list file that is already open, from where it stands to its
// end; the caller closes it.
void loadShardList(os::ReadFile& file, ShardRegistry& registry);

// The file's bytes for `registry`.
std::string formatShardList(const ShardRegistry& registry);

// Writes `registry` to `path`. Throws IoError; on failure the previous file
// stays as it was.
void saveShardList(const std::string& path, const ShardRegistry& registry);

}  // namespace corvane
