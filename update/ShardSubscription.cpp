/*
 * Ties the update of shard folders to the shard list and the shards' options. Subscribing checks
 * the manifest first, then adds the shard to the list if it is missing, and last writes the
 * address and key to its options. A later update reads these back, gives syncShard a callback that
 * writes the list record, and stores a new key if the signer changed. The list is read as a
 * snapshot without keeping its lock, so both look the shard up again before changing it.
 */
#include "update/ShardSubscription.h"

#include "archive/ArchiveMessages.h"
#include "archive/ShardImport.h"
#include "core/ListLine.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "storage/ShardListChange.h"
#include "storage/ShardOptionsFile.h"

namespace corvane::update {

namespace {

// The folder of "Shards" that the shard `shard` keeps its files in: the one
// its record names, else a new one for its name; and that folder as the
// shard list records it.
struct ShardFolder {
    std::string folder;
    std::string recorded;
};

// The folder is made when `make` says so.
ShardFolder folderFor(const std::string& dataDir, const ShardType* shard, const std::string& name,
                      bool make = false) {
    try {
        const archive::ImportArea area(dataDir);
        // A null shard, or a record whose Dir gives no import folder, falls to the free folder,
        // which is worked out in either case, since value_or takes its argument already evaluated.
        const std::string folder = (shard != nullptr ? area.folderOf(shard->Dir) : std::nullopt)
                                       .value_or(area.freeFolderFor(name));
        if (make) {
            if (const os::OsResult made = os::makeDirectory(area.folderPath(folder)); !made) {
                throw SyncProblem(
                    SyncProblem::Kind::Failed,
                    SyncProblem::Details{.path = area.folderPath(folder), .detail = made.reason});
            }
        }
        return {folder, area.recordedPath(folder)};
    } catch (const archive::ImportProblem& problem) {
        throw SyncProblem(SyncProblem::Kind::Failed,
                          SyncProblem::Details{.path = problem.detail()});
    }
}

// The record as the manifest makes it: an all-files shard of its folder,
// running the manifest's executable when the list can hold its name.
void recordUpdate(ShardType& shard, const std::string& executable, const std::string& folder) {
    // A name that the list line or the data file cannot hold is passed on as empty rather than
    // refused, so the update still goes through.
    const bool storable = fitsListLine(executable) && os::fitsDataFile(executable);
    archive::updateShard(shard, storable ? executable : std::string(), folder);
}

// Applies the update to a copy and compares, so names that cannot be stored are treated as in the
// write itself and do not look like a difference.
bool recordedAs(const ShardType& shard, const std::string& executable, const std::string& folder) {
    ShardType updated = shard;
    recordUpdate(updated, executable, folder);
    return updated.ExeName == shard.ExeName && updated.Dir == shard.Dir &&
           updated.AllFiles == shard.AllFiles;
}

}  // namespace

std::optional<Subscription> subscriptionOf(const ShardOptions& options) {
    if (options.updateUrl.empty() || options.updateKey.empty()) {
        return std::nullopt;
    }
    return Subscription{options.updateUrl, options.updateKey};
}

SyncSettings syncSettingsFor(const ShardOptions& options) {
    static_assert(DefaultUpdateDownloads == DefaultParallelDownloads &&
                  MostUpdateDownloads == MostParallelDownloads);
    SyncSettings settings;
    settings.http.parallel = updateDownloadsOf(options);
    settings.http.extraCertificates = extraCertificatesFromEnvironment();
    return settings;
}

std::optional<std::uint64_t> acceptedVersionOfShard(const std::string& dataDir,
                                                    const std::string& shardDir) {
    constexpr char Separator = path::separator(path::NativeStyle);
    // The record may spell the data directory as given or as data files do, so both prefixes are
    // tried.
    for (const std::string& shards : {path::withTrailingSeparator(dataDir),
                                      os::dataFileSpelling(path::withTrailingSeparator(dataDir))}) {
        const std::string prefix = shards + std::string(archive::ImportFolderName) + Separator;
        if (!shardDir.starts_with(prefix)) {
            continue;
        }
        std::string folder = shardDir.substr(prefix.size());
        if (!folder.empty() && folder.back() == Separator) {
            folder.pop_back();
        }
        // Only a direct child counts: with "/" as separator, a rest of "Foo/" has become "Foo" and
        // is taken, while "Foo/bar" and an empty rest are passed over.
        if (!folder.empty() && folder.find(Separator) == std::string::npos) {
            return acceptedVersion(dataDir, folder);
        }
    }
    return std::nullopt;
}

SyncResult syncNamedShard(const std::string& dataDir, const std::string& name,
                          const SyncProgress& progress) {
    const ShardOptions options = readShardOptions(dataDir, name);
    const auto subscription = subscriptionOf(options);
    ShardRegistry shards = readShardListUnder(ShardListLock(dataDir));
    const ShardType* shard = shards.FindShard(name);
    if (!subscription || shard == nullptr) {
        throw NotSubscribed(name);
    }
    const ShardFolder place = folderFor(dataDir, shard, name);
    // Runs during the swap or after the sync, well after the snapshot was read, so a shard removed
    // meanwhile is noticed here and not written back.
    const auto record = [&](ShardRegistry& now, const SyncResult& result) {
        ShardType* current = now.FindShard(name);
        if (current == nullptr) {
            throw NotSubscribed(name);
        }
        recordUpdate(*current, result.executable, place.recorded);
    };
    SyncResult result =
        syncShard(dataDir, place.folder, *subscription, syncSettingsFor(options), progress, record);
    // A swap has already run the callback. Without one the files stayed in place, but the
    // executable or folder may still differ from the record.
    if (!result.swapped && !recordedAs(*shard, result.executable, place.recorded)) {
        changeShardList(dataDir, [&](ShardRegistry& now) { record(now, result); });
    }
    // Reached only when the sync succeeded, so a failed one keeps the old key. The options come
    // from the table, not the earlier copy, which could undo changes made meanwhile.
    if (result.newKey) {
        changeShardOptions(dataDir, [&](ShardOptionsTable& table) {
            ShardOptions changed = table.of(name);
            changed.updateKey = *result.newKey;
            static_cast<void>(table.set(name, changed));
        });
    }
    return result;
}

SubscribeResult subscribeShard(const std::string& dataDir, const std::string& name,
                               const std::string& url, const PublicKey& key) {
    const Subscription subscription{url, key.text};
    // Throws before anything is written, so a refused manifest leaves no shard or folder behind.
    const Manifest manifest =
        checkedManifest(subscription, syncSettingsFor(readShardOptions(dataDir, name)));
    SubscribeResult result;
    result.version = manifest.version;
    const bool exists = readShardListUnder(ShardListLock(dataDir)).FindShard(name) != nullptr;
    const std::optional<ShardFolder> place =
        exists ? std::nullopt : std::optional(folderFor(dataDir, nullptr, name, true));
    changeShardList(dataDir, [&](ShardRegistry& shards) {
        // Checked again within the change: if the shard was added since the first look, its record
        // stays as it is and made is false.
        result.made = place && shards.FindShard(name) == nullptr;
        if (result.made) {
            ShardType made = archive::importedShard(name, {}, place->recorded);
            recordUpdate(made, manifest.executable, place->recorded);
            shards.append(std::move(made));
        }
    });
    changeShardOptions(dataDir, [&](ShardOptionsTable& table) {
        ShardOptions changed = table.of(name);
        changed.updateUrl = url;
        changed.updateKey = key.text;
        static_cast<void>(table.set(name, changed));
    });
    return result;
}

}  // namespace corvane::update
