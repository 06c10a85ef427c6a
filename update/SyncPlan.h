#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/HashCache.h"
#include "update/Manifest.h"

// What an update must do to a shard's folder: which of the manifest's files
// are there already (under their name or another), and which must be
// downloaded, once for each digest.
namespace corvane::update {

// A regular file under a folder: its name relative to it, "/" between
// parts, and its full path.
struct LocalFile {
    std::string name;
    std::string path;
};

// Every regular file under `folder`, in every sub-folder; links, devices and
// the like are not files of the shard. Nothing when the folder is missing.
std::vector<LocalFile> filesUnder(const std::string& folder);

struct PlannedFile {
    const ManifestFile* file = nullptr;
    // A file of the shard's folder with its bytes; none when it must be
    // downloaded.
    std::optional<std::string> localSource;
};

struct SyncPlan {
    std::vector<PlannedFile> files;              // every file of the manifest, in its order
    std::vector<const ManifestFile*> downloads;  // one for each digest that no local file has
    bool unchanged = false;  // the folder holds exactly the manifest's files already
};

// Told the bytes hashed so far and how many there are; false stops the
// plan, which then throws TransferCancelled.
using HashingProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Compares `manifest` with `local`, the files of the shard's folder, hashed
// through `hashes`. Throws IoError when a file cannot be read midway.
SyncPlan planSync(const Manifest& manifest, const std::vector<LocalFile>& local, HashCache& hashes,
                  const HashingProgress& progress = {});

}  // namespace corvane::update
