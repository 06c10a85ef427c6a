#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "archive/ShardImport.h"
#include "core/Shard.h"

// Exporting a shard: a zip of its files (its folder's files, as a Start
// lists them, or its hand-picked files) at the top, with the description
// file that names the shard and its executable. Names are flagged UTF-8,
// modification times kept, files deflated, Zip64 used past 4 GiB. The zip is
// written under a temporary name beside its place and renamed only once
// complete.
namespace corvane::archive {

// Why an export wrote nothing: the file concerned and the reason.
class ExportProblem : public std::runtime_error {
public:
    enum class Kind { Failed, Cancelled };

    ExportProblem(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct ExportOutcome {
    std::size_t files = 0;  // the shard's, the description not counted
    std::uint64_t bytes = 0;
};

// Writes `shard` of the data directory `dataDir` to the zip `zipPath`, with
// the carried ones of its `options` in its description, replacing what is
// there only once complete; `progress` is told the bytes read. An all-files
// shard's folder is read under its lock (see ShardFilesLock), so that the
// zip holds one update's files. Throws ExportProblem (a file that cannot be
// read, a name that is not UTF-8, the description's own name, a zip that
// cannot be written, or a cancel), or LockBusy; the zip's place then holds
// what it held before.
ExportOutcome exportShard(const std::string& dataDir, const ShardType& shard,
                          const ShardOptions& options, const std::string& zipPath,
                          const ArchiveProgress& progress);

}  // namespace corvane::archive
