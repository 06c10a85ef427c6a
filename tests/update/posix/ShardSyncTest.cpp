// A shard kept up to date from its server, against nginx and the fault
// server on 127.0.0.1: a shard's operator publishes with --publish's code
// and signs with the real minisign; the shard's folder then holds exactly
// the manifest's files, or the set it held when anything goes wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "support/FullDevice.h"
#include "support/UpdateServers.h"
#include "support/WithMinisignKeys.h"
#include "update/Manifest.h"
#include "update/Minisign.h"
#include "update/Publish.h"
#include "update/Sha256.h"
#include "update/ShardSync.h"

namespace corvane::update {
namespace {

using Kind = SyncProblem::Kind;
using Files = std::map<std::string, std::string>;

// Publishes sets of files into a site folder that nginx serves, syncs them into a data folder and
// compares the shard's folder with the set as whole maps of name to bytes. A test usually
// publishes and signs a version, syncs, changes something on the server and syncs again. Refusals
// are read from the SyncProblem thrown, and the access log shows what was really requested. The
// site and the data folder stay the same within a test, so a later sync builds on the files, the
// accepted version and the partial downloads of the one before.
class ShardSyncTest : public test::WithMinisignKeys<> {
protected:
    ShardSyncTest() : servers(test::updateServers()), site(servers.root.path()) {
        // Strips the root and its slash from the path, leaving the site's place below the servers'
        // root for use in URLs.
        folder = site.path().substr(servers.root.path().size() + 1) + "/";
        settings.pause = std::chrono::milliseconds(10);
        settings.http.extraCertificates = servers.certificates.caFile();
    }

    // Publishes `files` as version `version` into the site's "pub" folder
    // and signs the manifest with `signer`.
    void publishVersion(std::uint64_t version, const Files& files,
                        const test::MinisignKeys& signer = *keys, const std::string& out = "pub") {
        // A fresh source folder for each version, so that the published set is exactly `files` and
        // nothing of an earlier one.
        const test::TempDir source;
        for (const auto& [name, bytes] : files) {
            if (name.find('/') != std::string::npos) {
                // Parents first: for "art/deep/empty" this makes art/deep, without which the write
                // would have no folder to go to.
                std::filesystem::create_directories(source.file(name.substr(0, name.rfind('/'))));
            }
            source.write(name, bytes);
        }
        PublishRequest request;
        request.folder = source.path();
        request.out = site.file(out);
        request.version = version;
        request.name = "Alpha";
        // Fixed, so each set passed in must hold a client.exe.
        request.executable = "client.exe";
        request.validity = validity;
        publish(request);
        // Signing comes last because publish() writes the manifest that is signed. The signature
        // lands beside it as manifest.json.minisig.
        signer.sign(site.file(out + "/manifest.json"));
    }

    // The subscriber holds the public half of `keys` whoever signed the manifest. Publishing with
    // `otherKeys` is thus how a test presents a key that the shard does not know.
    Subscription subscription(const std::string& url) const { return {url, keys->publicKey()}; }
    std::string plainManifest() const {
        return servers.nginx.plainUrl(folder + "pub/manifest.json");
    }

    SyncResult sync(const std::string& url) {
        return syncShard(data.path(), "Alpha", subscription(url), settings);
    }

    // The shard folder's files by name, read whole.
    Files shardFiles() const {
        Files files;
        // Starts with an empty prefix, so the names come out relative to the shard's folder, as in
        // the sets that are published.
        collect(data.file("Shards/Alpha"), "", files);
        return files;
    }

    static void collect(const std::string& dir, const std::string& prefix, Files& files) {
        // A folder that does not exist counts as one without files.
        for (const std::string& name : os::namesIn(dir).value_or(std::vector<std::string>{})) {
            const std::string path = dir + "/" + name;
            struct stat info {};
            ::lstat(path.c_str(), &info);
            // lstat does not follow links, so a link to a folder is not walked into. Folders add
            // no entry of their own: an empty one does not show in the map.
            if (S_ISDIR(info.st_mode)) {
                collect(path, prefix + name + "/", files);
            } else {
                files[prefix + name] = os::readAll(path);
            }
        }
    }

    // The requests of the access log for this test's objects, from line `from` on.
    std::vector<std::string> objectRequests(std::size_t from) const {
        std::vector<std::string> requests;
        for (const std::string& line : servers.nginx.settledLog(from)) {
            // Both parts must match: the folder leaves out other tests' requests, and /objects/
            // leaves out this test's manifest and signature.
            if (line.find(folder) != std::string::npos &&
                line.find("/objects/") != std::string::npos) {
                requests.push_back(line);
            }
        }
        return requests;
    }

    // Returns why a sync was refused. A sync that goes through fails the test here, and Failed is
    // returned only to have a value.
    Kind refusal(const std::string& url) {
        try {
            sync(url);
        } catch (const SyncProblem& problem) {
            return problem.kind();
        }
        ADD_FAILURE() << "the sync of " << url << " was not refused";
        return Kind::Failed;
    }

    const test::UpdateServers& servers;
    const test::TempDir site;
    const test::TempDir data;
    std::string folder;
    SyncSettings settings;
    // Read by publishVersion at each call, so a test can change it to publish a manifest that has
    // already expired.
    std::chrono::hours validity{24};
};

// A small file, a larger one, one in a folder and an empty one two folders down, so that a full
// comparison also covers nesting and files without content.
const Files FirstSet = {{"client.exe", "client 1"},
                        {"map0.mul", std::string(100000, 'm')},
                        {"art/art.mul", "art"},
                        {"art/deep/empty", ""}};

TEST_F(ShardSyncTest, AFirstSyncBringsEveryFileAndTheNextAsksOnlyWhetherTheManifestChanged) {
    for (const std::string& url :
         {plainManifest(), servers.nginx.http1Url(folder + "pub/manifest.json"),
          servers.nginx.http2Url(folder + "pub/manifest.json")}) {
        // A new data folder for each server makes each of these a first sync; the site is cleared
        // at the end so that version 1 can be published again.
        const test::TempDir fresh;
        publishVersion(1, FirstSet);
        const SyncResult first = syncShard(fresh.path(), "Alpha", subscription(url), settings);
        EXPECT_TRUE(first.updated);
        EXPECT_EQ(first.version, 1u);
        EXPECT_EQ(first.executable, "client.exe");
        EXPECT_EQ(first.filesDownloaded, 3u);  // the empty one is made, not fetched
        EXPECT_EQ(acceptedVersion(fresh.path(), "Alpha"), 1u);
        std::filesystem::remove_all(site.file("pub"));
    }
    publishVersion(1, FirstSet);
    ASSERT_TRUE(sync(plainManifest()).updated);
    EXPECT_EQ(shardFiles(), FirstSet);
    // The state lives beside the shard's folder, never in it.
    EXPECT_TRUE(os::directoryExists(data.file("Shards/.update-Alpha")));
    const std::size_t from = servers.nginx.settledLog().size();
    const SyncResult again = sync(plainManifest());
    EXPECT_FALSE(again.updated);
    const auto log = servers.nginx.settledLog(from);
    // The manifest and its signature, and no object. Exactly two lines are asserted because both
    // are printed below.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                // The space after the name keeps manifest.json.minisig from
                                // matching. The lines are counted, not indexed, since the two
                                // requests may be logged in either order.
                                return line.find("manifest.json 304 ") != std::string::npos;
                            }),
              1)
        << log[0] << "\n"
        << log[1];
    EXPECT_EQ(shardFiles(), FirstSet);
}

TEST_F(ShardSyncTest, OnlyWhatChangedIsDownloadedAndFilesNotListedGo) {
    publishVersion(1, FirstSet);
    sync(plainManifest());
    Files second = FirstSet;
    second["client.exe"] = "client 2";
    second.erase("art/art.mul");
    second["new/one.txt"] = "new";
    second["copy-of-map.mul"] = second["map0.mul"];  // held already, under another name
    // Of the four changes, only client.exe and new/one.txt bring bytes that the shard lacks. The
    // copy of the map is made from what is held, and art/art.mul has to go.
    publishVersion(2, second);
    const std::size_t from = servers.nginx.settledLog().size();
    const SyncResult result = sync(plainManifest());
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(result.filesDownloaded, 2u);
    // The log must agree with the sync's own count, so that a needless request is not hidden by a
    // wrong number.
    EXPECT_EQ(objectRequests(from).size(), 2u);
    EXPECT_EQ(shardFiles(), second);
}

TEST_F(ShardSyncTest, TheExecuteBitIsTheManifests) {
    // Publishes by hand, because publishVersion sets no file modes and always names client.exe as
    // the executable.
    const test::TempDir source;
    source.write("client.exe", "x");
    source.write("run.sh", "#!/bin/sh\n");
    ::chmod(source.file("run.sh").c_str(), 0755);
    publish({source.path(), site.file("pub"), 1, "Alpha", "run.sh", validity});
    keys->sign(site.file("pub/manifest.json"));
    sync(plainManifest());
    struct stat info {};
    ASSERT_EQ(::stat(data.file("Shards/Alpha/run.sh").c_str(), &info), 0);
    // For run.sh the owner's bit is enough; client.exe below must have none of the three, whatever
    // its ending suggests.
    EXPECT_NE(info.st_mode & 0100, 0u);
    ASSERT_EQ(::stat(data.file("Shards/Alpha/client.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);
}

TEST_F(ShardSyncTest, RefusedManifestsLeaveTheFilesAsTheyWere) {
    publishVersion(5, FirstSet);
    sync(plainManifest());
    // Prepares a server state, expects the given refusal and then checks that both the files and
    // the accepted version 5 are as before. The site is removed at the end, so each case starts
    // from nothing.
    const auto refusedWith = [&](const std::function<void()>& prepare, Kind kind) {
        prepare();
        EXPECT_EQ(refusal(plainManifest()), kind);
        EXPECT_EQ(shardFiles(), FirstSet);
        EXPECT_EQ(acceptedVersion(data.path(), "Alpha"), 5u);
        std::filesystem::remove_all(site.file("pub"));
    };
    refusedWith(
        [&] {
            publishVersion(6, {{"client.exe", "evil"}});
            const std::string text = site.read("pub/manifest.json");
            // Replaces the last two characters after the signing, which adds a single space. The
            // signature belongs to the earlier bytes, so even a change without meaning must be
            // refused.
            site.write("pub/manifest.json", text.substr(0, text.size() - 2) + " }\n");
        },
        Kind::BadSignature);
    // No key change statement is published here, so an unknown key is simply OtherKey; a statement
    // that does not hold gives BadKeyChange instead, as a later test shows.
    refusedWith([&] { publishVersion(6, {{"client.exe", "other"}}, *otherKeys); }, Kind::OtherKey);
    // Signed by the right key and not expired, but 4 is below the accepted 5: an old manifest must
    // not bring old files back.
    refusedWith([&] { publishVersion(4, {{"client.exe", "old"}}); }, Kind::Older);
    refusedWith(
        [&] {
            // Minus one hour puts the expiry in the past. The value is set back at once, because
            // later calls of publishVersion read the same field.
            validity = std::chrono::hours(-1);
            publishVersion(6, {{"client.exe", "stale"}});
            validity = std::chrono::hours(24);
        },
        Kind::Expired);
    refusedWith(
        [&] {
            site.makeDirectory("pub");
            // 104857600 spaces with a good signature, so the size alone is the ground for the
            // refusal.
            site.write("pub/manifest.json", std::string(100 << 20, ' '));
            keys->sign(site.file("pub/manifest.json"));
        },
        Kind::TooLarge);
    refusedWith(
        [&] {
            // Written and signed by hand, with version 6 above the accepted 5, so that the path is
            // what the sync must object to.
            Manifest hostile;
            hostile.name = "Alpha";
            hostile.executable = "client.exe";
            hostile.version = 6;
            hostile.expires = 4102444800;
            hostile.files = {{"../../evil", {"evil"}, 1, std::string(64, 'a'), false}};
            site.makeDirectory("pub");
            site.write("pub/manifest.json", manifestText(hostile));
            keys->sign(site.file("pub/manifest.json"));
        },
        Kind::BadManifest);
    refusedWith([&] {}, Kind::Unreachable);  // nothing there: 404
    // From Shards/Alpha in the data folder, ../../evil leads to this very place, so a file here
    // would mean that the path had been followed.
    EXPECT_FALSE(os::entryExists(data.file("evil")));
    // A port where nobody listens counts as Unreachable, just as the 404 above does.
    EXPECT_EQ(refusal("http://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/m.json"),
              Kind::Unreachable);
}

TEST_F(ShardSyncTest, AFileWhoseHashDiffersIsTriedAgainThenNamedWithBothHashes) {
    publishVersion(1, FirstSet);
    sync(plainManifest());
    Files second = FirstSet;
    second["client.exe"] = "client 2";
    publishVersion(2, second);
    const std::string object = "pub/" + objectPath(sha256Of("client 2"));
    // Both texts have eight bytes, so the length gives nothing away and only the hash can show
    // that the object is wrong.
    site.write(object, "client X");
    const std::size_t from = servers.nginx.settledLog().size();
    try {
        sync(plainManifest());
        ADD_FAILURE() << "synced";
    } catch (const SyncProblem& problem) {
        EXPECT_EQ(problem.kind(), Kind::WrongHash);
        EXPECT_EQ(problem.details().path, "client.exe");
        EXPECT_EQ(problem.details().expected, sha256Of("client 2"));
        EXPECT_EQ(problem.details().actual, sha256Of("client X"));
        EXPECT_NE(problem.details().url.find(objectPath(sha256Of("client 2"))), std::string::npos);
    }
    // One request for the object in each round: the sync tries again as often as the settings
    // allow and then stops. The unchanged files are not asked for.
    EXPECT_EQ(objectRequests(from).size(), settings.rounds);
    EXPECT_EQ(shardFiles(), FirstSet);
    // Version 2 was not accepted, so the same manifest can still be taken once the object is
    // right.
    EXPECT_EQ(acceptedVersion(data.path(), "Alpha"), 1u);
    // Mended on the server: the next sync takes it.
    site.write(object, "client 2");
    EXPECT_TRUE(sync(plainManifest()).updated);
    EXPECT_EQ(shardFiles(), second);
}

TEST_F(ShardSyncTest, ACutDownloadIsResumedAndACancelledOneKeepsItsBytes) {
    Files big = {{"client.exe", "c"}, {"big.mul", std::string(3 << 20, 'b')}};
    // Only the 3 MiB file is large; it is the one whose partial is looked at below.
    publishVersion(1, big);
    // The fault server cuts each file's first answer: the next round goes on.
    const SyncResult result = sync(servers.faults.url("flaky/" + folder + "pub/manifest.json"));
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(shardFiles(), big);
    // Stopped halfway through a slow download: what came is kept.
    big["big.mul"] = std::string(3 << 20, 'c');
    publishVersion(2, big);
    const std::string slow = servers.nginx.plainUrl("slow/" + folder + "pub/manifest.json");
    std::uint64_t seen = 0;
    try {
        syncShard(data.path(), "Alpha", subscription(slow), settings,
                  [&seen](SyncPhase phase, std::uint64_t done, std::uint64_t) {
                      if (phase == SyncPhase::Downloading) {
                          seen = done;
                      }
                      // Other phases are let through; the download is stopped once 65536 bytes are
                      // reported, far short of the file's 3145728.
                      return phase != SyncPhase::Downloading || done < (64 << 10);
                  });
        ADD_FAILURE() << "not cancelled";
    } catch (const SyncProblem& problem) {
        EXPECT_EQ(problem.kind(), Kind::Cancelled);
    }
    EXPECT_GE(seen, 64u << 10);
    // The new bytes are not put in place until the set is complete, so the shard still holds the
    // old file.
    EXPECT_EQ(shardFiles()["big.mul"], std::string(3 << 20, 'b'));
    // Beside the shard's folder, never in it, at the file's place in the new set.
    const std::string partial = data.file("Shards/.update-Alpha/new/big.mul");
    const auto kept = os::fileStatus(partial, os::Links::DoNotFollow);
    ASSERT_TRUE(kept);
    // Some bytes must be there, or the range checked below would start at 0 and show no resuming.
    EXPECT_GT(kept->size, 0u);
    const std::size_t from = servers.nginx.settledLog().size();
    // Now without the slow path: the partial belongs to the file in the set, not to the URL that
    // it came from.
    sync(plainManifest());
    EXPECT_EQ(shardFiles(), big);
    const auto requests = objectRequests(from);
    // client.exe did not change between the versions, so the one object request is for big.mul.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find(" 206 "), std::string::npos) << requests[0];
    // The range must begin right behind the bytes on disk: with 70000 kept, at bytes=70000-.
    EXPECT_NE(requests[0].find("range=bytes=" + std::to_string(kept->size) + "-"),
              std::string::npos)
        << requests[0];
}

TEST_F(ShardSyncTest, AKeyChangeHoldsOnlyWhenTheOldKeySignedIt) {
    publishVersion(1, FirstSet);
    sync(plainManifest());
    // Signed by a key that the subscriber does not hold; without a statement beside it this
    // manifest would be refused.
    publishVersion(2, {{"client.exe", "new key"}}, *otherKeys);
    const PublicKey oldKey = parsePublicKey(keys->publicKey()).value();
    const PublicKey newKey = parsePublicKey(otherKeys->publicKey()).value();
    site.makeDirectory("pub/keys");
    // The statement is found by the id of the old key, the one that the subscriber knows.
    const std::string statement = "pub/keys/" + oldKey.idHex() + ".txt";
    // A statement that the new key signed itself proves nothing.
    site.write(statement, keyChangeText(oldKey, newKey));
    otherKeys->sign(site.file(statement));
    EXPECT_EQ(refusal(plainManifest()), Kind::BadKeyChange);
    EXPECT_EQ(shardFiles(), FirstSet);
    // The statement's text stays the same and only its signature is replaced, now by the old key,
    // so the signer alone decides between refusal and success.
    keys->sign(site.file(statement));
    const SyncResult changed = sync(plainManifest());
    EXPECT_TRUE(changed.updated);
    // The new key is handed back in the result; the subscription passed in still names the old
    // one.
    EXPECT_EQ(changed.newKey, otherKeys->publicKey());
    EXPECT_EQ(shardFiles(), (Files{{"client.exe", "new key"}}));
}

TEST_F(ShardSyncTest, DownloadsThatDoNotFitAreRefusedBeforeTheirFirstByte) {
    publishVersion(1, {{"client.exe", "c"}, {"big.mul", std::string(1 << 20, 'b')}});
    const std::string url = plainManifest();
    const Subscription subscribed = subscription(url);
    // The data folder gets 256 KiB while the set needs over 1 MiB. The published files lie in the
    // site folder, outside that limit.
    const int status = test::withFullDevice(
        data.path(),
        [&] {
            try {
                syncShard(data.path(), "Alpha", subscribed, settings);
            } catch (const SyncProblem& problem) {
                // The number returned is the verdict: 0 for NoRoom with a need of at least 1048576
                // bytes and no shard folder made, 2 for another problem or other details, 1 for a
                // sync that went through.
                return problem.kind() == Kind::NoRoom && problem.details().needed >= (1u << 20) &&
                               !os::entryExists(data.file("Shards/Alpha"))
                           ? 0
                           : 2;
            }
            return 1;
        },
        "256k");
    if (status == -1) {
        GTEST_SKIP() << "this machine does not allow a file system of the test's own";
    }
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace corvane::update
