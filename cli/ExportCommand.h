#pragma once

#include <ostream>
#include <string>

#include "core/LaunchSequence.h"

// --export: a shard written to a zip.
namespace corvane::cli {

// Writes the shard named `name` from the current (data) directory's shard
// list to the zip `zip` (a full path). `bar` shows the bytes written; Ctrl+C
// stops it, leaving the zip's place as it was. Returns the exit status.
int exportShard(const std::string& name, const std::string& zip, const CopyProgress& bar,
                std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
