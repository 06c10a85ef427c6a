/*
 * Gives shard records their starting values, copies their fields, and finds or removes them in the
 * registry by linear search and position.
 */
#include "core/Shard.h"

#include <algorithm>

namespace corvane {

void InitShard(ShardType& shard) {
    ResetShard(shard);
    // The clear() in ResetShard keeps the old list's storage; assigning a new list replaces it.
    shard.Files = StringList();
}

void ResetShard(ShardType& shard) {
    shard.Name.clear();
    shard.ExeName = DefaultExeName;
    shard.AllFiles = true;
    shard.Dir.clear();
    shard.Files.clear();
}

void CopyShardFields(const ShardType& source, ShardType& target) {
    if (&source == &target) {
        return;
    }
    target.Name = source.Name;
    target.ExeName = source.ExeName;
    target.AllFiles = source.AllFiles;
    target.Dir = source.Dir;
}

void ShardRegistry::removeAt(std::size_t position) {
    // `position` must be below size(). Later records move down one, so indexes found earlier for
    // them are stale.
    m_shards.erase(m_shards.begin() + static_cast<std::ptrdiff_t>(position));
}

std::optional<std::size_t> ShardRegistry::indexOf(std::string_view name) const {
    const auto found = std::find_if(m_shards.begin(), m_shards.end(),
                                    [name](const ShardType& shard) { return shard.Name == name; });
    if (found == m_shards.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - m_shards.begin());
}

ShardType* ShardRegistry::FindShard(std::string_view name) {
    const auto index = indexOf(name);
    // Points into the vector: an append or removeAt may invalidate it.
    return index ? &m_shards[*index] : nullptr;
}

}  // namespace corvane
