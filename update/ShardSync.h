#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/Shard.h"
#include "update/HttpClient.h"
#include "update/Manifest.h"

// A shard kept up to date from its server: the signed manifest fetched
// (conditionally) and checked against the operator's key, what differs from
// the shard's folder downloaded into partial files beside it, each file
// checked against its SHA-256, and the new set swapped in whole, as an
// archive's update is. The shard's folder is one of the data directory's
// "Shards" folder; the update's state (the version accepted, the manifest,
// the files' hashes, the partial downloads) lives beside it, never in it.
namespace corvane::update {

// What a shard is subscribed to: its manifest's URL and its operator's
// public key, as minisign's .pub file holds it ("RW...").
struct Subscription {
    std::string url;
    std::string key;
};

struct SyncSettings {
    HttpSettings http;
    unsigned rounds = 3;                    // of downloads, for files that failed
    std::chrono::milliseconds pause{2000};  // between two rounds
    // How long a sync waits for another Corvane's sync of the same shard.
    std::chrono::milliseconds wait{5000};
};

enum class SyncPhase {
    Checking,     // the shard's files hashed; done and total count bytes
    Downloading,  // the files that differ fetched; by bytes
};

// Told how far the sync is; returning false stops it at once (Cancelled),
// keeping what was downloaded for the next run.
using SyncProgress = std::function<bool(SyncPhase phase, std::uint64_t done, std::uint64_t total)>;

struct SyncResult {
    bool updated = false;  // false: the shard was up to date
    bool swapped = false;  // its folder was swapped, and the shard list changed with it
    std::uint64_t version = 0;
    std::string executable;  // the manifest's
    std::size_t filesDownloaded = 0;
    std::uint64_t bytesDownloaded = 0;
    // The key a key change named, which the shard's subscription now pins;
    // nothing when the key stayed.
    std::optional<std::string> newKey;
};

// Why a sync left the shard's files as they were.
class SyncProblem : public std::runtime_error {
public:
    enum class Kind {
        Unreachable,   // url, reason: no answer, an error status, a timeout
        TooLarge,      // url: a manifest or signature over its limit
        BadSignature,  // url: not signed by the key pinned, or altered
        OtherKey,      // url, detail: the signature's key id, with no statement from the pinned key
        BadKeyChange,  // url: a key change statement that does not hold
        BadManifest,   // url, detail: what the manifest holds out of place
        NewFormat,     // url, detail: the format, which a later Corvane reads
        Expired,       // url, detail: when it expired
        Older,         // version, accepted: a version lower than one accepted before
        WrongHash,     // path, url, expected, actual: after every round
        DownloadFailed,  // path, url, reason: after every round
        NoRoom,          // needed, available: before the first byte was written
        Failed,          // path, reason: the shard's or the state's files could not be written
        Busy,            // path: another Corvane syncs this shard
        Cancelled,
    };

    struct Details {
        std::string url = {};
        std::string path = {};
        std::string detail = {};
        std::string expected = {};
        std::string actual = {};
        std::uint64_t version = 0;
        std::uint64_t accepted = 0;
        std::uint64_t needed = 0;
        std::uint64_t available = 0;
    };

    SyncProblem(Kind kind, Details details)
        : std::runtime_error(details.detail), m_kind(kind), m_details(std::move(details)) {}

    Kind kind() const { return m_kind; }
    const Details& details() const { return m_details; }

private:
    Kind m_kind;
    Details m_details;
};

// The folder where the update of the shard folder `folder` (a folder of the
// data directory's "Shards") keeps its state, with a trailing separator.
std::string syncStateFolder(const std::string& dataDir, const std::string& folder);

// What the state folder says of the last update: the version accepted,
// nothing when none was.
std::optional<std::uint64_t> acceptedVersion(const std::string& dataDir, const std::string& folder);

// The manifest that `subscription` names, fetched whole and checked as a
// sync checks it (its signature, its form, its expiry), for a subscription
// before its first sync. Throws SyncProblem.
Manifest checkedManifest(const Subscription& subscription, const SyncSettings& settings);

// What a sync that swaps the folder changes in the shard list in the same
// step (the shard's executable, as the manifest names it): told the list as
// it is then and what the sync brought.
using SyncRecord = std::function<void(ShardRegistry& shards, const SyncResult& result)>;

// Brings the shard folder `folder` of `dataDir`'s "Shards" up to date with
// its subscription; a swap of the folder changes the shard list by `record`
// with it. Reads the folder under its lock shared, swaps it under its lock
// alone. Throws SyncProblem, LockBusy; the folder then holds the set it
// held, whole.
SyncResult syncShard(const std::string& dataDir, const std::string& folder,
                     const Subscription& subscription, const SyncSettings& settings,
                     const SyncProgress& progress = {}, const SyncRecord& record = {});

}  // namespace corvane::update
