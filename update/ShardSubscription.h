#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/ShardOptions.h"
#include "update/Minisign.h"
#include "update/ShardSync.h"

// A shard of the shard list and its subscription, as the command line and
// the window update it: the subscription lives in the shard's options (the
// side file beside the shard list), the files in a folder of the data
// directory's "Shards", the version accepted beside it.
namespace corvane::update {

// The subscription of a shard whose options are `options`; nothing when
// they name no manifest.
std::optional<Subscription> subscriptionOf(const ShardOptions& options);

// What a sync of a shard with `options` runs with: the downloads it takes
// at once, the certificates of CORVANE_CA_CERTS.
SyncSettings syncSettingsFor(const ShardOptions& options);

// The shard that was to be updated is in the shard list no more, or bears
// no subscription.
class NotSubscribed : public std::runtime_error {
public:
    explicit NotSubscribed(const std::string& shard) : std::runtime_error(shard), m_shard(shard) {}
    const std::string& shard() const { return m_shard; }

private:
    std::string m_shard;
};

// Brings the shard named `name` of `dataDir` up to date from its server:
// its folder is the import folder its record names, else a new one that the
// swap makes the record's (an all-files shard of it); the swap gives the
// record the manifest's executable, and a key change the shard's options
// the new key. Throws SyncProblem, NotSubscribed, LockBusy,
// ShardOptionsDamaged, IoError.
SyncResult syncNamedShard(const std::string& dataDir, const std::string& name,
                          const SyncProgress& progress = {});

struct SubscribeResult {
    bool made = false;          // the shard was made, with a folder of its own
    std::uint64_t version = 0;  // the manifest's now
};

// Subscribes the shard named `name` of `dataDir` (a name that the shard list
// and the side file hold) to the manifest at `url` (an http or https
// address), signed by `key`, once the manifest is found and its signature
// holds; a shard of that name that does not exist is made (an all-files
// shard of a new, empty folder of "Shards", running the manifest's
// executable). Its files come with its next update. Throws SyncProblem (the
// manifest refused or unreachable), LockBusy, ShardOptionsDamaged, IoError.
SubscribeResult subscribeShard(const std::string& dataDir, const std::string& name,
                               const std::string& url, const PublicKey& key);

}  // namespace corvane::update
