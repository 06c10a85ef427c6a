#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "update/Problem.h"

// The operator's side of an update: a folder of a shard's files written out
// as what any static web server serves to its players, the manifest and the
// files laid out by their content (objects/<first two hex>/<sha256>, each
// holding the file's own bytes), so that a player never mixes two versions
// while the next one is uploaded. The operator signs the manifest with
// minisign.
namespace corvane::update {

struct PublishRequest {
    std::string folder;  // the shard's files, in sub-folders too
    std::string out;     // where the manifest and the objects go
    std::uint64_t version = 0;
    std::string name;                      // the folder's name when empty
    std::string executable;                // found as an import finds it when empty
    std::chrono::hours validity{24 * 30};  // until the manifest expires
};

struct PublishResult {
    std::string manifest;  // its path
    std::string name;      // the shard's, as the manifest names it
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    std::size_t objectsWritten = 0;  // those OUT did not hold yet
    std::string executable;
};

enum class PublishProblemKind {
    NoFolder,         // detail: the folder
    OutInsideFolder,  // detail: OUT, which would be published too
    NotAFile,         // detail: a link or special file in it
    BadName,          // detail: a name that a player's system could not hold
    SameName,         // detail: two names equal but for letter case
    NoExecutable,     // none found: --executable must name it
    NotNewer,         // detail: the version OUT's manifest has
    Failed,           // detail: the file and the system's reason
};

class PublishProblem : public Problem<PublishProblemKind> {
public:
    using Problem::Problem;
};

// Writes the objects that OUT lacks, then the manifest (the signature of an
// earlier one goes, as it no longer holds). Throws PublishProblem.
PublishResult publish(const PublishRequest& request);

}  // namespace corvane::update
