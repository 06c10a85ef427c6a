#pragma once

#include <ostream>
#include <string>

#include "core/LaunchSequence.h"

// --verify: a shard's game files compared byte for byte, and mended on request.
namespace corvane::cli {

// Verifies the game files of the shard named `name` from the data files in
// the current directory (see verifyShardFiles), telling `progress` of the
// bytes compared: one line a finding on `out`, then a summary. With `repair`,
// copies the files found wrong again (see repairGameFiles), holding the
// store's lock from the verify's first read to the repair's last record, and
// says how that went. Problems go to `errors`. Launches nothing. Returns the
// exit status: Success only when every file is as the shard has it.
int verifyShard(const std::string& name, bool repair, const CopyProgress& progress,
                const CopyProgress& repairProgress, std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
