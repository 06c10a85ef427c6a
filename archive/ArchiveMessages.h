#pragma once

#include <string>
#include <vector>

#include "archive/ShardExport.h"
#include "archive/ShardImport.h"
#include "core/OwnTexts.h"

// What the command line and the window say about imports and exports, in the
// language of the texts they are given. Every name, path and reason in them
// comes from outside and is shown with its control characters written out
// (visibleText).
namespace corvane::archive {

// Why nothing was unpacked from the archive `archive`.
std::string importProblemMessage(const ImportProblem& problem, const std::string& archive,
                                 const OwnTextSet& texts);

// What an import did: the files unpacked into `folder`, how many of them a
// Start will not copy, a description ignored, then each entry not unpacked
// with the reason, one a line.
std::vector<std::string> importReport(const PreparedImport& prepared, const std::string& folder,
                                      const OwnTextSet& texts);

// Whether to update the shard `shard` from `archive`.
std::string updateConfirmMessage(const std::string& shard, const std::string& archive,
                                 const OwnTextSet& texts);
// The shard `shard` was updated from `archive`.
std::string updatedMessage(const std::string& shard, const std::string& archive,
                           const OwnTextSet& texts);
// The shard `shard` was exported to `zip`, `files` files.
std::string exportedMessage(const std::string& shard, const std::string& zip, std::size_t files,
                            const OwnTextSet& texts);

// Why the shard `shard` was not exported to `zip`.
std::string exportProblemMessage(const ExportProblem& problem, const std::string& shard,
                                 const std::string& zip, const OwnTextSet& texts);

// The shard record an import makes: every file of its folder `folder`.
ShardType importedShard(const std::string& name, const std::string& executable,
                        const std::string& folder);

// An update of `shard` from an import into `folder`: its files become those of
// the folder, and its executable the archive's when it names one.
void updateShard(ShardType& shard, const std::string& executable, const std::string& folder);

}  // namespace corvane::archive
