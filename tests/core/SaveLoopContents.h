#pragma once

#include <string>

#include "app/Shard.h"

namespace corvane::test {

// The two shard lists that the save loop alternates between: large enough
// that a save takes several writes' worth of time.
inline ShardRegistry saveLoopShards(int which) {
    ShardRegistry registry;
    for (int i = 0; i < 3000; ++i) {
        registry.append(ShardType{"shard " + std::to_string(i) + (which == 0 ? " old" : " new"),
                                  "client.exe", which == 0, "/srv/" + std::to_string(i) + "/",
                                  StringList(3, "file-" + std::to_string(which))});
    }
    return registry;
}

}  // namespace corvane::test
