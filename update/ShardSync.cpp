#include "update/ShardSync.h"

#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "archive/ShardImport.h"
#include "core/ShardFilesLock.h"
#include "platform/ArchiveFile.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileLock.h"
#include "platform/IoError.h"
#include "platform/PartialFile.h"
#include "platform/PathRules.h"
#include "update/HashCache.h"
#include "update/Manifest.h"
#include "update/Minisign.h"
#include "update/Sha256.h"
#include "update/SyncPlan.h"
#include "update/SyncState.h"

namespace corvane::update {

namespace {

using Kind = SyncProblem::Kind;
using Details = SyncProblem::Details;

constexpr char Separator = path::separator(path::NativeStyle);
constexpr std::string_view StatePrefix = ".update-";
// How many key changes a sync follows from the key it pinned.
constexpr int MostKeyChanges = 8;
constexpr std::chrono::milliseconds PauseStep{50};

std::string importFolder(const std::string& dataDir) {
    return path::withTrailingSeparator(path::withTrailingSeparator(dataDir) +
                                       std::string(archive::ImportFolderName));
}

// The address of `relative` beside the manifest at `url`, whose query, if
// any, is not the directory's.
std::string besideManifest(const std::string& url, const std::string& relative) {
    const std::string withoutQuery = url.substr(0, url.find_first_of("?#"));
    return withoutQuery.substr(0, withoutQuery.rfind('/') + 1) + relative;
}

[[noreturn]] void failed(const std::string& path, const std::string& reason) {
    throw SyncProblem(Kind::Failed, Details{.path = path, .detail = reason});
}

void check(const os::OsResult& result, const std::string& path) {
    if (!result) {
        failed(path, result.reason);
    }
}

// Writes a file that only spares work when it is there, without waiting
// for the disk: the downloads' list.
void writeQuickly(const std::string& path, std::string_view bytes) {
    std::string reason;
    auto file = os::PartialFile::open(path, reason);
    if (!file || !file->truncate(reason) || !file->write(bytes.data(), bytes.size(), reason)) {
        failed(path, reason);
    }
    check(file->close(), path);
}

void writeWhole(const std::string& path, std::string_view bytes) {
    const auto writer = os::ReplacingWriter::open(path, os::ReplacingWriter::InPlace::Never);
    writer->write(bytes);
    writer->commit();
}

// The manifest and its signature as fetched, checked against the key.
struct VerifiedManifest {
    std::string text;
    std::string signature;
    Manifest manifest;
    PublicKey key;  // the one that signed it
    std::string manifestEtag;
    std::string manifestModified;
};

// The manifest that a subscription names, fetched and checked: its
// signature by the key pinned (or one that a chain of key changes from it
// names), its form, its expiry.
class ManifestSource {
public:
    ManifestSource(HttpClient& client, const Subscription& subscription,
                   const SyncProgress& progress)
        : m_client(client), m_subscription(subscription), m_progress(progress) {}

    // The manifest and its signature, checked. The manifest is asked for
    // conditionally; its signature, small, always: a manifest that a
    // server calls unchanged but that the signature does not hold for (two
    // versions written within one second of the same size share nginx's
    // entity tag) is fetched again whole.
    // `keptText` is the manifest on hand, with its validators; empty when
    // there is none.
    VerifiedManifest fetch(const std::string& keptText, const std::string& etag,
                           const std::string& modified) {
        const std::string& url = m_subscription.url;
        const std::string signatureUrl = url + std::string(SignatureSuffix);
        const bool kept = !keptText.empty();
        auto responses = fetched({{url, MaxManifestSize, kept ? etag : "", kept ? modified : ""},
                                  {signatureUrl, MaxSignatureSize, {}, {}}});
        VerifiedManifest verified;
        if (responses[0].outcome != DocumentResponse::Outcome::Fetched &&
            responses[0].outcome != DocumentResponse::Outcome::Unchanged) {
            bodyOf(responses[0], url, {});  // the manifest's failure is the one to tell
        }
        verified.signature = bodyOf(responses[1], signatureUrl, {});
        const auto signature = parseSignature(verified.signature);
        const auto pinned = parsePublicKey(m_subscription.key);
        if (!signature || !pinned) {
            throw SyncProblem(Kind::BadSignature, Details{.url = signatureUrl});
        }
        if (responses[0].outcome == DocumentResponse::Outcome::Unchanged &&
            verifySignature(*pinned, *signature, keptText) == Verdict::Bad) {
            responses[0] = fetched({{url, MaxManifestSize, {}, {}}}).front();
        }
        const bool unchanged = responses[0].outcome == DocumentResponse::Outcome::Unchanged;
        verified.text = bodyOf(responses[0], url, keptText);
        verified.manifestEtag = unchanged ? etag : responses[0].etag;
        verified.manifestModified = unchanged ? modified : responses[0].lastModified;
        verified.key = signingKey(*pinned, *signature, verified.text);
        try {
            verified.manifest = readManifest(verified.text);
        } catch (const ManifestProblem& problem) {
            throw SyncProblem(problem.kind() == ManifestProblem::Kind::NewFormat
                                  ? Kind::NewFormat
                                  : Kind::BadManifest,
                              Details{.url = url, .detail = problem.detail()});
        }
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        if (now > verified.manifest.expires) {
            throw SyncProblem(
                Kind::Expired,
                Details{.url = url, .detail = utcTimeText(verified.manifest.expires)});
        }
        return verified;
    }

private:
    // The documents at `urls`, each no longer than its limit, the copies on
    // hand asked for conditionally.
    std::vector<DocumentResponse> fetched(const std::vector<DocumentRequest>& requests) {
        try {
            return m_client.fetch(requests, [this](std::uint64_t) {
                return !m_progress || m_progress(SyncPhase::Downloading, 0, 0);
            });
        } catch (const TransferCancelled&) {
            throw SyncProblem(Kind::Cancelled, {});
        }
    }

    // The body of `response` to the request of `url`, or `kept` when it was
    // unchanged. Throws SyncProblem when there is none.
    static std::string bodyOf(DocumentResponse& response, const std::string& url,
                              const std::string& kept) {
        switch (response.outcome) {
            case DocumentResponse::Outcome::Fetched:
                return std::move(response.body);
            case DocumentResponse::Outcome::Unchanged:
                return kept;
            case DocumentResponse::Outcome::TooLarge:
                throw SyncProblem(Kind::TooLarge, Details{.url = url});
            default:
                throw SyncProblem(Kind::Unreachable, Details{.url = url, .detail = response.error});
        }
    }

    // The key that signed `message`: the pinned one, or one that a chain of
    // key changes from it names, each signed by the key before.
    PublicKey signingKey(PublicKey key, const Signature& signature, const std::string& message) {
        for (int followed = 0; followed <= MostKeyChanges; ++followed) {
            switch (verifySignature(key, signature, message)) {
                case Verdict::Good:
                    return key;
                case Verdict::Bad:
                    throw SyncProblem(Kind::BadSignature, Details{.url = m_subscription.url});
                case Verdict::OtherKey:
                    break;
            }
            const std::string statementUrl =
                besideManifest(m_subscription.url, "keys/" + key.idHex() + ".txt");
            auto responses =
                fetched({{statementUrl, MaxKeyChangeSize, {}, {}},
                         {statementUrl + std::string(SignatureSuffix), MaxSignatureSize, {}, {}}});
            if (responses[0].outcome != DocumentResponse::Outcome::Fetched ||
                responses[1].outcome != DocumentResponse::Outcome::Fetched) {
                PublicKey signer;
                signer.id = signature.keyId;
                throw SyncProblem(Kind::OtherKey,
                                  Details{.url = m_subscription.url, .detail = signer.idHex()});
            }
            const auto statementSignature = parseSignature(responses[1].body);
            const auto change = parseKeyChange(responses[0].body);
            if (!statementSignature || !change || !(change->oldKey == key) ||
                verifySignature(key, *statementSignature, responses[0].body) != Verdict::Good) {
                throw SyncProblem(Kind::BadKeyChange, Details{.url = statementUrl});
            }
            key = change->newKey;
        }
        throw SyncProblem(Kind::BadKeyChange, Details{.url = m_subscription.url});
    }

    HttpClient& m_client;
    const Subscription& m_subscription;
    const SyncProgress& m_progress;
};

// One run of the update of one shard folder.
class ShardUpdate {
public:
    ShardUpdate(const std::string& dataDir, const std::string& folder,
                const Subscription& subscription, const SyncSettings& settings,
                const SyncProgress& progress, const SyncRecord& record)
        : m_dataDir(dataDir),
          m_folder(folder),
          m_shardFolder(importFolder(dataDir) + folder),
          m_stateFolder(syncStateFolder(dataDir, folder)),
          m_subscription(subscription),
          m_settings(settings),
          m_progress(progress),
          m_record(record),
          m_client(settings.http) {}

    SyncResult run() {
        os::makeDirectory(importFolder(m_dataDir));
        check(os::makeDirectory(m_stateFolder), m_stateFolder);
        const os::FileLock lock(m_stateFolder + "lock", m_settings.wait);
        if (lock.state() == os::FileLock::State::Busy) {
            throw SyncProblem(Kind::Busy, Details{.path = m_shardFolder});
        }
        if (!lock.held()) {
            failed(m_stateFolder + "lock", lock.reason());
        }
        m_state = readSyncState(stateFile());
        VerifiedManifest verified =
            ManifestSource(m_client, m_subscription, m_progress)
                .fetch(os::readAll(keptManifest()), m_state.manifestEtag, m_state.manifestModified);
        const Manifest& manifest = verified.manifest;
        SyncResult result;
        result.version = manifest.version;
        result.executable = manifest.executable;
        if (!(verified.key == *parsePublicKey(m_subscription.key))) {
            result.newKey = verified.key.text;
        }
        if (manifest.version < m_state.accepted) {
            throw SyncProblem(Kind::Older, Details{.url = m_subscription.url,
                                                   .version = manifest.version,
                                                   .accepted = m_state.accepted});
        }
        if (manifest.version == m_state.installed) {
            keep(verified, m_state.installed);
            return result;
        }
        HashCache hashes(m_stateFolder + "hashes");
        const SyncPlan plan = planned(manifest, hashes);
        result.updated = true;
        if (plan.unchanged) {
            keep(verified, manifest.version);
        } else {
            assemble(plan, result);
            m_state.accepted = manifest.version;
            writeSyncState(stateFile(), m_state);
            place(plan, verified, hashes, result);
        }
        hashes.save();
        os::removeFile(downloadsFile());
        os::removeTree(m_stateFolder + "validators");
        return result;
    }

private:
    std::string stateFile() const { return m_stateFolder + "state"; }
    std::string keptManifest() const { return m_stateFolder + std::string(ManifestFileName); }

    bool goOn(SyncPhase phase, std::uint64_t done, std::uint64_t total) const {
        return !m_progress || m_progress(phase, done, total);
    }

    // Keeps the manifest and its validators, and `installed` as the version
    // the folder holds.
    void keep(const VerifiedManifest& verified, std::uint64_t installed) {
        try {
            if (os::readAll(keptManifest()) != verified.text) {
                writeWhole(keptManifest(), verified.text);
            }
            m_state.accepted = std::max(m_state.accepted, verified.manifest.version);
            m_state.installed = installed;
            m_state.manifestEtag = verified.manifestEtag;
            m_state.manifestModified = verified.manifestModified;
            writeSyncState(stateFile(), m_state);
        } catch (const IoError& error) {
            failed(error.fileName(), error.reason());
        }
    }

    SyncPlan planned(const Manifest& manifest, HashCache& hashes) {
        try {
            const ShardFilesLock files(m_dataDir, m_shardFolder, ShardFilesLock::Access::Read);
            return planSync(manifest, filesUnder(m_shardFolder), hashes,
                            [this](std::uint64_t done, std::uint64_t total) {
                                return goOn(SyncPhase::Checking, done, total);
                            });
        } catch (const TransferCancelled&) {
            throw SyncProblem(Kind::Cancelled, {});
        } catch (const IoError& error) {
            failed(error.fileName(), error.reason());
        }
    }

    // The new set is made beside the folder, in the state folder, where no
    // clean-up of the imports' reaches: each file downloaded straight into
    // its place there, so that what a stopped or killed run downloaded is
    // there for the next one. The downloads' list beside it says which of
    // its files are downloads of which digest: only those are resumed.
    std::string newFolder() const { return m_stateFolder + "new"; }
    std::string downloadsFile() const { return m_stateFolder + "downloads"; }
    std::string validatorFile(const std::string& digest) const {
        return m_stateFolder + "validators" + Separator + digest;
    }
    static std::string nameOf(const ManifestFile& file) {
        std::string name;
        for (const std::string& part : file.parts) {
            name += (name.empty() ? "" : "/") + part;
        }
        return name;
    }
    std::string placeOf(const ManifestFile& file, const std::string& folder) const {
        std::string path = folder;
        for (const std::string& part : file.parts) {
            path += Separator + part;
        }
        return path;
    }

    // Refuses the downloads before their first byte when they do not fit.
    void checkRoom(std::uint64_t left) const {
        const auto space = os::freeSpace(m_stateFolder);
        if (space && left > space->bytes) {
            throw SyncProblem(
                Kind::NoRoom,
                Details{.path = m_stateFolder, .needed = left, .available = space->bytes});
        }
    }

    // Waits the pause between two rounds, stopping when told.
    void pause() const {
        for (auto waited = std::chrono::milliseconds(0); waited < m_settings.pause;
             waited += PauseStep) {
            if (!goOn(SyncPhase::Downloading, 0, 0)) {
                throw SyncProblem(Kind::Cancelled, {});
            }
            std::this_thread::sleep_for(PauseStep);
        }
    }

    // Leaves in the new folder only the files that the last downloads' list
    // names as downloads of the digests `downloads` now has at those names,
    // no longer than their files, and no folder left empty: the bytes each
    // of them holds, by name.
    std::map<std::string, std::uint64_t> keepOnlyResumable(
        const std::map<std::string, const ManifestFile*>& downloads) {
        std::map<std::string, std::string> listed;  // name, digest
        std::istringstream lines(os::readAll(downloadsFile()));
        for (std::string digest, name; lines >> digest && std::getline(lines, name);) {
            listed[name.substr(name.empty() ? 0 : 1)] = digest;
        }
        std::map<std::string, std::uint64_t> resumable;
        for (const LocalFile& file : filesUnder(newFolder())) {
            const auto wanted = downloads.find(file.name);
            const auto status = os::fileStatus(file.path, os::Links::DoNotFollow);
            if (wanted == downloads.end() || listed[file.name] != wanted->second->sha256 ||
                !status || status->size > wanted->second->size) {
                check(os::removeFile(file.path), file.path);
            } else {
                resumable[file.name] = status->size;
            }
        }
        removeEmptyFolders(newFolder());
        return resumable;
    }

    static void removeEmptyFolders(const std::string& folder) {
        for (const std::string& name : os::namesIn(folder).value_or(std::vector<std::string>{})) {
            std::string path = folder;
            path += Separator;
            path += name;
            if (os::directoryExists(path) && !os::fileStatus(path, os::Links::DoNotFollow)) {
                removeEmptyFolders(path);
                os::removeEmptyDirectory(path);
            }
        }
    }

    // Makes the new set in the new folder: the files that no file of the
    // shard's holds downloaded in rounds, each checked; then the shard's own
    // files linked, and each other file of a digest downloaded linked to it.
    void assemble(const SyncPlan& plan, SyncResult& result) {
        std::map<std::string, const ManifestFile*> downloads;  // by name
        std::string list;
        for (const ManifestFile* file : plan.downloads) {
            downloads[nameOf(*file)] = file;
            list += file->sha256 + " " + nameOf(*file) + "\n";
        }
        const std::map<std::string, std::uint64_t> resumable = keepOnlyResumable(downloads);
        writeQuickly(downloadsFile(), list);
        check(os::makeDirectory(newFolder()), newFolder());
        check(os::makeDirectory(m_stateFolder + "validators"), m_stateFolder + "validators");
        std::set<std::string> made;
        for (const PlannedFile& planned : plan.files) {
            std::string folder = newFolder();
            for (std::size_t i = 0; i + 1 < planned.file->parts.size(); ++i) {
                folder += Separator + planned.file->parts[i];
                if (made.insert(folder).second) {
                    check(os::makeDirectory(folder), folder);
                }
            }
        }
        download(plan, resumable, result);
        std::map<std::string, std::string> downloaded;  // digest, where it went
        for (const ManifestFile* file : plan.downloads) {
            downloaded[file->sha256] = placeOf(*file, newFolder());
        }
        for (const PlannedFile& planned : plan.files) {
            const ManifestFile& file = *planned.file;
            const std::string target = placeOf(file, newFolder());
            if (planned.localSource) {
                check(os::linkOrCopy(*planned.localSource, target), target);
                check(os::setExecutable(target, file.executable), target);
            } else if (target != downloaded[file.sha256]) {
                check(os::linkOrCopy(downloaded[file.sha256], target), target);
            }
        }
    }

    // Downloads the files of `plan` that no local file holds, in rounds,
    // each into its place in the new folder and checked; `resumable` holds
    // what each partial file kept from an earlier run.
    void download(const SyncPlan& plan, const std::map<std::string, std::uint64_t>& resumable,
                  SyncResult& result) {
        std::vector<const ManifestFile*> pending;
        std::uint64_t total = 0;
        std::uint64_t left = 0;
        for (const ManifestFile* file : plan.downloads) {
            total += file->size;
            const std::string target = placeOf(*file, newFolder());
            const auto held = resumable.find(nameOf(*file));
            const std::uint64_t have = held == resumable.end() ? 0 : held->second;
            if (file->size == 0 && file->sha256 == sha256Of("")) {
                writeWhole(target, "");
            } else if (held == resumable.end() || have != file->size ||
                       sha256OfFile(target) != file->sha256) {
                pending.push_back(file);
                left += file->size - have;
                continue;
            }
            if (file->executable) {
                check(os::setExecutable(target, true), target);
            }
        }
        checkRoom(left);
        std::optional<SyncProblem> last;
        for (unsigned round = 0; round < m_settings.rounds && !pending.empty(); ++round) {
            if (round > 0) {
                pause();
            }
            std::vector<FileRequest> requests;
            requests.reserve(pending.size());
            for (const ManifestFile* file : pending) {
                requests.push_back({besideManifest(m_subscription.url, objectPath(file->sha256)),
                                    placeOf(*file, newFolder()), file->size,
                                    validatorFile(file->sha256)});
            }
            const std::uint64_t before = total - left;
            std::vector<FileResponse> responses;
            try {
                responses = m_client.download(requests, [&](std::uint64_t received) {
                    return goOn(SyncPhase::Downloading, before + received, total);
                });
            } catch (const TransferCancelled&) {
                throw SyncProblem(Kind::Cancelled, {});
            }
            std::vector<const ManifestFile*> failing;
            for (std::size_t i = 0; i < pending.size(); ++i) {
                const ManifestFile& file = *pending[i];
                const FileResponse& response = responses[i];
                if (response.outcome == FileResponse::Outcome::Complete &&
                    response.sha256 == file.sha256) {
                    if (file.executable) {
                        check(os::setExecutable(requests[i].partialPath, true),
                              requests[i].partialPath);
                    }
                    left -= file.size;
                    ++result.filesDownloaded;
                    result.bytesDownloaded += file.size;
                    continue;
                }
                if (response.outcome == FileResponse::Outcome::Complete) {
                    // Bytes that are not the file's: none of them is kept.
                    os::removeFile(requests[i].partialPath);
                    last.emplace(Kind::WrongHash, Details{.url = requests[i].url,
                                                          .path = file.path,
                                                          .expected = file.sha256,
                                                          .actual = response.sha256});
                } else {
                    last.emplace(Kind::DownloadFailed, Details{.url = requests[i].url,
                                                               .path = file.path,
                                                               .detail = response.error});
                }
                failing.push_back(pending[i]);
            }
            pending = std::move(failing);
        }
        if (!pending.empty()) {
            throw *last;
        }
    }

    // The new set swapped in whole with the shard list's record; the state
    // says so once it is in place (a kill before leaves the next run to find
    // the files as listed and only say so).
    void place(const SyncPlan& plan, const VerifiedManifest& verified, HashCache& hashes,
               SyncResult& result) {
        try {
            const archive::ImportArea area(m_dataDir, m_settings.wait);
            const auto folder = archive::newUnpackedFolder(area);
            os::removeEmptyDirectory(folder->path());
            check(os::renameDirectory(newFolder(), folder->path()), folder->path());
            result.swapped = true;
            folder->placeAs(m_folder, [&](ShardRegistry& shards) {
                if (m_record) {
                    m_record(shards, result);
                }
            });
            keep(verified, verified.manifest.version);
        } catch (const archive::ImportProblem& problem) {
            failed(m_shardFolder, problem.detail());
        }
        for (const PlannedFile& planned : plan.files) {
            std::string name;
            for (const std::string& part : planned.file->parts) {
                name += (name.empty() ? "" : "/") + part;
            }
            hashes.remember(name, placeOf(*planned.file, m_shardFolder), planned.file->sha256);
        }
    }

    std::string m_dataDir;
    std::string m_folder;
    std::string m_shardFolder;
    std::string m_stateFolder;
    const Subscription& m_subscription;
    const SyncSettings& m_settings;
    const SyncProgress& m_progress;
    const SyncRecord& m_record;
    HttpClient m_client;
    SyncState m_state;
};

}  // namespace

std::string syncStateFolder(const std::string& dataDir, const std::string& folder) {
    return importFolder(dataDir) + std::string(StatePrefix) + folder + Separator;
}

std::optional<std::uint64_t> acceptedVersion(const std::string& dataDir,
                                             const std::string& folder) {
    const SyncState state = readSyncState(syncStateFolder(dataDir, folder) + "state");
    return state.accepted > 0 ? std::optional(state.accepted) : std::nullopt;
}

Manifest checkedManifest(const Subscription& subscription, const SyncSettings& settings) {
    try {
        HttpClient client(settings.http);
        return ManifestSource(client, subscription, {}).fetch({}, {}, {}).manifest;
    } catch (const IoError& error) {
        throw SyncProblem(Kind::Failed,
                          Details{.path = error.fileName(), .detail = error.reason()});
    }
}

SyncResult syncShard(const std::string& dataDir, const std::string& folder,
                     const Subscription& subscription, const SyncSettings& settings,
                     const SyncProgress& progress, const SyncRecord& record) {
    try {
        return ShardUpdate(dataDir, folder, subscription, settings, progress, record).run();
    } catch (const IoError& error) {
        throw SyncProblem(Kind::Failed,
                          Details{.path = error.fileName(), .detail = error.reason()});
    }
}

}  // namespace corvane::update
