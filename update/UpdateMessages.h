#pragma once

#include <string>
#include <vector>

#include "core/OwnTexts.h"
#include "update/Publish.h"
#include "update/ShardSync.h"

// What the command line and the window say about a shard's update and an
// operator's publishing, in the language of the texts they are given.
namespace corvane::update {

// Why the update of the shard `shard` left its files as they were.
std::string syncProblemMessage(const SyncProblem& problem, const std::string& shard,
                               const OwnTextSet& texts);

// What the update of the shard `shard` did.
std::string syncResultMessage(const SyncResult& result, const std::string& shard,
                              const OwnTextSet& texts);

// Why nothing was published.
std::string publishProblemMessage(const PublishProblem& problem, const OwnTextSet& texts);

// What was published, and how to sign it, a line each.
std::vector<std::string> publishReport(const PublishResult& result, const PublishRequest& request,
                                       const OwnTextSet& texts);

}  // namespace corvane::update
