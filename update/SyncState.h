#pragma once

#include <cstdint>
#include <string>

// What the update of a shard remembers between runs, in a file of its own
// beside the shard's folder:
//   Corvane update state 1
//   accepted=12            the highest version accepted: a lower one is refused
//   installed=12           the version whose files the shard's folder holds
//   manifest-etag=...      the validators of the manifest as kept beside,
//   manifest-modified=...  for a conditional request
// A missing file, or one of another form, remembers nothing.
namespace corvane::update {

struct SyncState {
    std::uint64_t accepted = 0;
    std::uint64_t installed = 0;
    std::string manifestEtag;
    std::string manifestModified;
};

SyncState readSyncState(const std::string& file);

// Throws IoError when the file cannot be written; its previous content then
// stays.
void writeSyncState(const std::string& file, const SyncState& state);

}  // namespace corvane::update
