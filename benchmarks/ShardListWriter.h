// Writes a large shard list for the benchmarks that load one.
#pragma once

#include <random>
#include <string>

#include "core/Shard.h"
#include "storage/ShardListFile.h"

namespace bench {

// `count` shards of ten lines each (five files), in random name order.
inline void writeShardList(const std::string& path, int count) {
    std::mt19937 random(count);
    corvane::ShardRegistry registry;
    for (int i = 0; i < count; ++i) {
        corvane::ShardType shard{
            "Shard " + std::to_string(random() % 1000000) + " " + std::to_string(i),
            "client.exe",
            i % 2 == 0,
            "/srv/shards/" + std::to_string(i) + "/",
            {}};
        for (int f = 0; f < 5; ++f) {
            shard.Files.push_back("/srv/files/" + std::to_string(i) + "/file" + std::to_string(f));
        }
        registry.append(std::move(shard));
    }
    corvane::saveShardList(path, registry);
}

}  // namespace bench
