#pragma once

#include <optional>
#include <string>

#include "core/ShardListLock.h"
#include "core/ShardOptions.h"

// The window's steps with the side file of shard options, beside the shard
// list's own: each reads the file afresh, and one that is damaged is named in
// a message box and stops the step before anything is changed.
namespace corvane {

// The options of the shards named `name`; nothing once a message box has
// said why they cannot be read.
std::optional<ShardOptions> shardOptionsOrSaySo(const std::string& name);

// Whether the side file can be read, so that a step that changes it may
// begin; a message box says why not.
bool shardOptionsReadableOrSaySo();

// After the shard editor's OK, with the shard list's `lock` held for the
// change of the list: Setup.EditOptions become the options of the name in
// Setup.EditShard. The name the shard had (`previousName`; empty for a new
// shard) keeps its own only while a shard still bears it.
void storeEditedOptions(const ShardListLock& lock, const std::string& previousName);

// After a Delete, with `lock` held likewise: the options of `name` go once
// no shard bears it.
void forgetOptionsOf(const ShardListLock& lock, const std::string& name);

}  // namespace corvane
