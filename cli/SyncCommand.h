#pragma once

#include <ostream>
#include <string>

#include "core/LaunchSequence.h"
#include "update/ShardSync.h"

// --sync and --subscribe: a shard kept up to date from its server, and what
// a Start of a subscribed shard does first.
namespace corvane::cli {

// Updates the shard named `name` of the data directory in the current
// directory from its server, telling `checking` and `downloading`; prints
// what it did. Returns the exit status.
int syncShardNamed(const std::string& name, const CopyProgress& checking,
                   const CopyProgress& downloading, std::ostream& out, std::ostream& errors);

// What a Start of the shard `name` does first when it is subscribed: the
// update, or when it cannot be made, why, and that the shard starts with
// the files it has. Nothing for a shard without a subscription. Returns
// Interrupted when Ctrl+C stopped it, else Success: the Start goes on.
int syncBeforeStart(const std::string& name, const CopyProgress& downloading, std::ostream& errors);

// Subscribes the shard named `name` to the manifest at `url`, signed by
// `key`; prints what it did. Returns the exit status.
int subscribeShardNamed(const std::string& name, const std::string& url, const std::string& key,
                        std::ostream& out, std::ostream& errors);

// The exit status of an update that `problem` stopped.
int syncStatus(const update::SyncProblem& problem);

}  // namespace corvane::cli
