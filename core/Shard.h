#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using StringList = std::vector<std::string>;

// One shard: what to copy into the game directory and what to run there.
struct ShardType {
    std::string Name;
    std::string ExeName;
    bool AllFiles = true;  // copy every file of Dir, else the paths in Files
    std::string Dir;       // source directory, ending with a separator when set
    StringList Files;      // owned by the record, never shared

    bool operator==(const ShardType&) const = default;
};

inline constexpr std::string_view DefaultExeName = "client.exe";

// The values of a new shard, with a new empty file list.
void InitShard(ShardType& shard);
// The values of a new shard, emptying the record's existing file list.
void ResetShard(ShardType& shard);
// Copies Name, ExeName, AllFiles and Dir; never touches Files.
void CopyShardFields(const ShardType& source, ShardType& target);

// The shard registry: records in file order, then in order of addition;
// duplicate names allowed. Lookups go by exact name.
class ShardRegistry {
public:
    void append(ShardType shard) { m_shards.push_back(std::move(shard)); }
    void removeAt(std::size_t position);

    // The first record whose Name equals `name` byte for byte, or null.
    ShardType* FindShard(std::string_view name);
    std::optional<std::size_t> indexOf(std::string_view name) const;

    std::size_t size() const { return m_shards.size(); }
    bool empty() const { return m_shards.empty(); }
    const ShardType& operator[](std::size_t i) const { return m_shards[i]; }
    ShardType& operator[](std::size_t i) { return m_shards[i]; }
    auto begin() const { return m_shards.begin(); }
    auto end() const { return m_shards.end(); }
    auto begin() { return m_shards.begin(); }
    auto end() { return m_shards.end(); }

    bool operator==(const ShardRegistry&) const = default;

private:
    std::vector<ShardType> m_shards;
};

// `onDisk`, with each all-files record that equals one of `current` in all
// but its files (the n-th such record the n-th) given that record's files:
// what a Start listed during the run still reaches the file at the next
// save when the list is read again.
ShardRegistry withStartedFiles(ShardRegistry onDisk, const ShardRegistry& current);

}  // namespace corvane
