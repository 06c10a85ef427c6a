#pragma once

#include <ostream>

#include "core/Shard.h"

namespace corvane {

// Readable shard records in test failure messages.
inline void PrintTo(const ShardType& shard, std::ostream* out) {
    *out << "{Name \"" << shard.Name << "\", ExeName \"" << shard.ExeName << "\", AllFiles "
         << shard.AllFiles << ", Dir \"" << shard.Dir << "\", Files [";
    for (const std::string& file : shard.Files) {
        *out << " \"" << file << "\"";
    }
    *out << " ]}";
}

}  // namespace corvane
