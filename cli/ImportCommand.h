#pragma once

#include <ostream>
#include <string>

#include "core/LaunchSequence.h"

// --import: a shard added, or updated, from an archive.
namespace corvane::cli {

struct ImportRequest {
    std::string archive;     // its full path
    std::string name;        // --name; empty: the archive's
    std::string executable;  // --executable; empty: the archive's
    bool update = false;     // --update: the shard of that name exists
};

// Unpacks the archive into a folder of its own under the current (data)
// directory's import folder and adds the shard, or with `update` replaces
// the existing shard's folder, then saves the shard list. `bar` shows the
// bytes unpacked; Ctrl+C stops it. What was unpacked goes to `out`,
// problems to `errors`. Returns the exit status.
int importShard(const ImportRequest& request, const CopyProgress& bar, std::ostream& out,
                std::ostream& errors);

}  // namespace corvane::cli
