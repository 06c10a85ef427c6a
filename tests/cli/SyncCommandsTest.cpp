// --subscribe, --sync and the Start of a subscribed shard as real processes
// against nginx and the fault server on 127.0.0.1, signed by the real
// minisign: each refusal with its own status and the shard's files as they
// were; Ctrl+C and SIGKILL at any moment of a sync, then --list, --start and
// --sync, which find the old set or the new set whole and resume what was
// downloaded; two syncs of one shard at once, and a sync beside a Start.
// CORVANE_KILL_TRIALS sets the kills (default 12).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "support/CorvaneCommands.h"
#include "support/SettingsBytes.h"
#include "support/UpdateServers.h"
#include "support/WithMinisignKeys.h"
#include "update/Manifest.h"
#include "update/Minisign.h"
#include "update/Publish.h"
#include "update/Sha256.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Files = std::map<std::string, std::string>;

// The exit statuses the tests expect from the program, each a different number so that a script
// can tell the outcomes apart. 130 follows the shell's convention for a process ended by Ctrl+C:
// 128 plus 2, the number of SIGINT.
constexpr int StoreInUse = 4;
constexpr int UpdateUnreachable = 10;
constexpr int UpdateRefused = 11;
constexpr int UpdateFailed = 12;
constexpr int Interrupted = 130;

// Gives each test a site folder below the web root and a private folder with the program's data
// and a game directory. A test publishes a set of files as a signed version, subscribes the shard
// Alpha to it and runs the program as a process, then compares the folders on disk with the
// published map. Publishing has to come before a sync, and a subscription before both a sync and a
// start that updates.
class SyncCommands : public test::WithMinisignKeys<> {
protected:
    SyncCommands()
        : servers(test::updateServers()),
          site(servers.root.path()),
          commands(CORVANE_PROGRAM, here.file("data"), here.path(),
                   {{"HOME", here.path()},
                    {"PATH", "/usr/bin:/bin"},
                    {"CORVANE_CA_CERTS", servers.certificates.caFile()}}) {
        // The part of the site's path below the web root, as URLs and log lines show it. With a
        // root of /tmp/www and a site of /tmp/www/ab12 this gives "ab12/"; the + 1 skips the slash
        // between them.
        folder = site.path().substr(servers.root.path().size() + 1) + "/";
        here.makeDirectory("data");
        here.makeDirectory("game");
        std::ofstream(here.file("data/CV10.cfg"), std::ios::binary)
            << test::configBytes(here.file("game/"), 'F', 0);
    }

    // Publishes `files` as `version` into the site and signs it.
    void publishVersion(std::uint64_t version, const Files& files) const {
        // A new source folder for each call, so a version holds exactly the files passed in and
        // nothing of an earlier one. It is gone when the call returns; what the server hands out
        // is in the site's pub folder.
        const test::TempDir source;
        for (const auto& [name, bytes] : files) {
            // A name may hold a folder, as "art/a.mul" does, and that folder has to exist before
            // the file can be written.
            std::filesystem::create_directories(
                std::filesystem::path(source.file(name)).parent_path());
            source.write(name, bytes);
        }
        update::publish({source.path(), site.file("pub"), version, "Alpha", "client.exe",
                         std::chrono::hours(24)});
        // Signing comes last because the signature covers the manifest's bytes as publish wrote
        // them. A later change to the manifest makes it invalid, which the refusal test uses.
        keys->sign(site.file("pub/manifest.json"));
    }

    // Without an argument this is the HTTP/2 address. With one, such as "slow", it is the plain
    // address with that word as the first part of the path, which selects the rate-limited side of
    // nginx.
    std::string url(const std::string& where = {}) const {
        return where.empty() ? servers.nginx.http2Url(folder + "pub/manifest.json")
                             : servers.nginx.plainUrl(where + "/" + folder + "pub/manifest.json");
    }

    test::ProgramResult corvane(const std::vector<std::string>& arguments) const {
        return commands.run(arguments);
    }

    void subscribe(const std::string& address) const {
        const auto subscribed =
            corvane({"--subscribe", "Alpha", address, "--key", keys->publicKey()});
        // A fatal failure here returns from this helper only, and the calling test runs on; the
        // syncs after it then fail too.
        ASSERT_EQ(subscribed.exitStatus, 0) << subscribed.err;
    }

    // The files of a folder by name, read whole.
    static Files filesIn(const std::string& dir) {
        Files files;
        // A shard that was never synced may have no folder yet, and the directory iterator would
        // throw on a missing one. An empty map stands for that case, so a test can simply ask
        // whether there are files.
        if (!std::filesystem::exists(dir)) {
            return files;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            // Folders are not entries of their own, so an empty folder left behind does not make
            // two sets differ.
            if (entry.is_regular_file()) {
                // Names are relative to the folder, "art/a.mul" for example, so the result
                // compares directly with the map given to publishVersion.
                files[std::filesystem::relative(entry.path(), dir).string()] =
                    os::readAll(entry.path().string());
            }
        }
        return files;
    }

    Files shardFiles() const { return filesIn(here.file("data/Shards/Alpha")); }

    // The access log's downloads of this test's objects, from line `from` on.
    std::vector<std::string> objectRequests(std::size_t from) const {
        std::vector<std::string> requests;
        for (const std::string& line : servers.nginx.settledLog(from)) {
            // The folder name picks this test's requests out of the log, and "pub/objects/" leaves
            // out those for the manifest, so the lines left are file downloads.
            if (line.find(folder + "pub/objects/") != std::string::npos) {
                requests.push_back(line);
            }
        }
        return requests;
    }

    static int killTrials() {
        const char* set = std::getenv("CORVANE_KILL_TRIALS");
        // atoi gives 0 for text that is not a number, and max turns that, a plain 0 or a negative
        // number into one trial, so the kill test never passes without having run.
        return set != nullptr ? std::max(1, std::atoi(set)) : 12;
    }

    const test::UpdateServers& servers;
    const test::TempDir site;
    const test::TempDir here;
    std::string folder;
    // Declared after servers and here because members are initialised in the order of declaration,
    // and its constructor arguments use both.
    test::CorvaneCommands commands;
};

// Between them the two sets cover each kind of change: client.exe has new content, map0.mul stays
// the same, art/a.mul disappears and new.mul is added.
const Files First = {{"client.exe", "client 1"}, {"map0.mul", "map one"}, {"art/a.mul", "art"}};
const Files Second = {{"client.exe", "client 2"}, {"map0.mul", "map one"}, {"new.mul", "new"}};

TEST_F(SyncCommands, ASubscribedShardIsMadeUpdatedAndStartedWithItsServersFiles) {
    publishVersion(1, First);
    const auto subscribed = corvane({"--subscribe", "Alpha", url(), "--key", keys->publicKey()});
    ASSERT_EQ(subscribed.exitStatus, 0) << subscribed.err;
    const update::PublicKey key = update::parsePublicKey(keys->publicKey()).value();
    EXPECT_EQ(subscribed.out, "The shard Alpha is subscribed to " + url() + ", signed by the key " +
                                  key.idHex() +
                                  ".\nThe shard Alpha was added, with a folder of its own; its "
                                  "files come with its first update.\n");
    EXPECT_EQ(corvane({"--list"}).out, "Alpha\n");
    const auto synced = corvane({"--sync", "Alpha"});
    EXPECT_EQ(synced.exitStatus, 0) << synced.err;
    // The three files hold 8 + 7 + 3 = 18 bytes, so the size is rounded up to a whole megabyte
    // rather than shown as 0.
    EXPECT_EQ(synced.out, "The shard Alpha was updated to version 1: 3 files downloaded, 1 MB.\n");
    EXPECT_EQ(shardFiles(), First);
    EXPECT_EQ(corvane({"--sync", "Alpha"}).out, "The shard Alpha is up to date (version 1).\n");
    // A Start updates the shard first, then copies the shard's own files.
    publishVersion(2, Second);
    const auto started = corvane({"--start", "Alpha", "--no-wait"});
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    EXPECT_NE(started.err.find("updated to version 2"), std::string::npos) << started.err;
    // Equality of the whole map also shows that art/a.mul, which version 2 lacks, was removed from
    // the shard.
    EXPECT_EQ(shardFiles(), Second);
    EXPECT_EQ(here.read("game/client.exe"), "client 2");
    EXPECT_EQ(here.read("game/new.mul"), "new");
    // --offline starts with the files on hand, asking nobody.
    publishVersion(3, {{"client.exe", "client 3"}});
    // The count of log lines so far, taken just before the start, so that the check below sees
    // only what came after it. No line at all may follow, not even one for the manifest.
    const std::size_t from = servers.nginx.settledLog().size();
    const auto offline = corvane({"--start", "Alpha", "--no-wait", "--offline"});
    EXPECT_EQ(offline.exitStatus, 0) << offline.err;
    EXPECT_EQ(here.read("game/client.exe"), "client 2");
    EXPECT_TRUE(servers.nginx.settledLog(from).empty());
}

// Many small files pass through the writers a few at a time: memory stays
// small whatever the number of files (their blocks once piled up, 64 MiB
// for these). The files are made and checked one at a time, as the program
// counts the test's own memory until it runs.
TEST_F(SyncCommands, ASyncOfManySmallFilesHoldsLittleMemory) {
    constexpr int Count = 4000;
    // Each content begins with the file's own name, so all 4000 differ and have objects of their
    // own; the fill letter alone would repeat after 26. The length is always 16 KiB: for i = 27 it
    // is "m27" followed by 16381 times 'b'.
    const auto contentOf = [](int i) {
        const std::string name = "m" + std::to_string(i);
        return name + std::string((16 << 10) - name.size(), char('a' + i % 26));
    };
    const test::TempDir source;
    source.makeDirectory("maps");
    source.write("client.exe", "client");
    for (int i = 0; i < Count; ++i) {
        source.write("maps/m" + std::to_string(i) + ".mul", contentOf(i));
    }
    // Called directly because publishVersion takes a map with every content in memory, which would
    // raise the test's own memory and with it the peak measured below.
    update::publish(
        {source.path(), site.file("pub"), 1, "Alpha", "client.exe", std::chrono::hours(24)});
    keys->sign(site.file("pub/manifest.json"));
    subscribe(url());
    const auto synced = corvane({"--sync", "Alpha"});
    ASSERT_EQ(synced.exitStatus, 0) << synced.err;
#ifndef __SANITIZE_ADDRESS__  // whose own memory would hide the program's
    // The files come to 4000 x 16 KiB, 62.5 MiB, so a sync that held them all at once would go
    // over this limit of 48 MiB.
    EXPECT_LT(synced.peakResidentBytes, std::uint64_t(48) << 20);
#endif
    for (int i = 0; i < Count; ++i) {
        const std::string name = "data/Shards/Alpha/maps/m" + std::to_string(i) + ".mul";
        // A plain comparison keeps a failure to the file's name instead of printing two texts of
        // 16 KiB, and the assert stops at the first bad file.
        ASSERT_TRUE(here.read(name) == contentOf(i)) << name;
    }
}

TEST_F(SyncCommands, AStartGoesOnWithTheFilesOnHandWhenTheServerFails) {
    publishVersion(1, First);
    subscribe(url());
    ASSERT_EQ(corvane({"--sync", "Alpha"}).exitStatus, 0);
    // The server still runs but answers 404 for the manifest. The start reports that on its error
    // output and yet ends with 0, unlike a sync, which ends with UpdateUnreachable.
    std::filesystem::remove_all(site.file("pub"));
    const auto started = corvane({"--start", "Alpha", "--no-wait"});
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    EXPECT_NE(started.err.find("could not be reached"), std::string::npos) << started.err;
    EXPECT_NE(started.err.find("The shard starts with the files it has."), std::string::npos);
    EXPECT_EQ(here.read("game/client.exe"), "client 1");
}

TEST_F(SyncCommands, EachRefusalHasItsStatusAndLeavesTheFilesAsTheyWere) {
    // Version 5 leaves room on both sides: the cases below offer 4, which is older, and 6, which
    // would be accepted but for the damage done to it.
    publishVersion(5, First);
    subscribe(url());
    ASSERT_EQ(corvane({"--sync", "Alpha"}).exitStatus, 0);
    struct Case {
        std::function<void()> prepare;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {[&] { std::filesystem::remove_all(site.file("pub")); }, UpdateUnreachable, "404"},
        {[&] { publishVersion(4, Second); }, UpdateRefused, "older than version 5"},
        {[&] {
             // The added space leaves the manifest valid JSON with the same meaning, so only the
             // signature check can refuse it.
             publishVersion(6, Second);
             site.write("pub/manifest.json", site.read("pub/manifest.json") + " ");
         },
         UpdateRefused, "is not signed by the shard's key"},
        {[&] {
             // The manifest and its signature stay intact, and only the object stored under the
             // hash of "client 2" has other bytes. The fault shows once the file has been
             // downloaded, hence UpdateFailed and not UpdateRefused.
             publishVersion(6, Second);
             site.write("pub/" + update::objectPath(update::sha256Of("client 2")), "client X");
         },
         UpdateFailed, "its SHA-256 is " + update::sha256Of("client X")},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty site, so a manifest or object damaged by the case before
        // cannot decide this one.
        std::filesystem::remove_all(site.file("pub"));
        c.prepare();
        const auto synced = corvane({"--sync", "Alpha"});
        EXPECT_EQ(synced.exitStatus, c.status) << synced.err;
        EXPECT_NE(synced.err.find(c.said), std::string::npos) << synced.err;
        EXPECT_NE(synced.err.find("The shard keeps the files it had."), std::string::npos);
        EXPECT_EQ(shardFiles(), First);
    }
    EXPECT_EQ(corvane({"--sync", "Beta"}).exitStatus, 2);
    // An address with an unsupported scheme, a malformed key, a missing key, and a sync told to
    // stay offline: each ends with 2, like the unknown shard above. The first list names its type
    // because the compiler cannot deduce one from bare braces.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--subscribe", "Beta", "ftp://x/m.json", "--key",
                                   keys->publicKey()},
          {"--subscribe", "Beta", url(), "--key", "RWnot-a-key"},
          {"--subscribe", "Beta", url()},
          {"--sync", "Alpha", "--offline"}}) {
        EXPECT_EQ(corvane(bad).exitStatus, 2) << bad[0];
    }
}

// update-downloads is what a sync and a Start's update take at once: over a
// slow link (nginx's limit_rate, which sends a second's worth at once), each
// download of 96 KiB lasts long enough to show how many ran side by side.
TEST_F(SyncCommands, AnUpdateDownloadsAtMostTheShardsCountAtOnce) {
    Files files;
    // Each file is filled with a letter of its own, so the six contents are six separate objects
    // and need six downloads.
    for (int i = 0; i < 6; ++i) {
        files["f" + std::to_string(i) + ".mul"] = std::string(96 << 10, char('a' + i));
    }
    publishVersion(1, files);
    subscribe(url("slow"));
    const auto set = corvane({"--set-option", "Alpha", "update-downloads=3"});
    ASSERT_EQ(set.exitStatus, 0) << set.err;
    std::size_t from = servers.nginx.settledLog().size();
    const auto synced = corvane({"--sync", "Alpha"});
    ASSERT_EQ(synced.exitStatus, 0) << synced.err;
    EXPECT_EQ(shardFiles(), files);
    std::vector<std::string> downloads = objectRequests(from);
    EXPECT_EQ(downloads.size(), 6U);
    // An exact match checks both directions: more than 3 would break the shard's limit, and fewer
    // would mean the downloads did not use it.
    EXPECT_EQ(test::mostAnsweredAtOnce(downloads), 3);

    // Only f0 to f2 change, so version 2 needs three downloads while the other three files are
    // kept. With the limit now 1, they have to come one after another.
    for (int i = 0; i < 3; ++i) {
        files["f" + std::to_string(i) + ".mul"] = std::string(96 << 10, char('A' + i));
    }
    publishVersion(2, files);
    ASSERT_EQ(corvane({"--set-option", "Alpha", "update-downloads=1"}).exitStatus, 0);
    from = servers.nginx.settledLog().size();
    const auto started = corvane({"--start", "Alpha", "--no-wait"});
    ASSERT_EQ(started.exitStatus, 0) << started.err;
    EXPECT_EQ(shardFiles(), files);
    downloads = objectRequests(from);
    EXPECT_EQ(downloads.size(), 3U);
    EXPECT_EQ(test::mostAnsweredAtOnce(downloads), 1);
}

TEST_F(SyncCommands, CtrlCStopsASyncThatTheNextOneResumes) {
    publishVersion(1, {{"client.exe", "c"}, {"big.mul", std::string(2 << 20, 'b')}});
    subscribe(url("slow"));
    const auto running = commands.inBackground({"--sync", "Alpha"});
    const std::string partial = here.file("data/Shards/.update-Alpha/new/big.mul");
    // Waits until at least 100 KiB of the 2 MiB have reached the disk, for at most 400 x 10 ms = 4
    // s of sleep. If the time runs out the loop just ends, and the check on the kept size below
    // fails the test.
    for (int i = 0; i < 400 && os::readAll(partial).size() < (100 << 10); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    running->interrupt();
    EXPECT_EQ(running->wait(10s), Interrupted) << running->errors();
    EXPECT_NE(running->errors().find("was stopped; what was downloaded is kept"), std::string::npos)
        << running->errors();
    // The partial file lies in .update-Alpha beside the shard's folder, so the shard itself shows
    // nothing of an unfinished update.
    EXPECT_TRUE(shardFiles().empty());
    // Measured only after the process has ended, as more bytes can arrive between the last poll
    // and the interrupt. The resumed request must start at exactly this offset.
    const std::size_t kept = os::readAll(partial).size();
    ASSERT_GE(kept, 100u << 10);
    // The next run asks for the rest, from nginx's fast side.
    const auto resubscribed = corvane({"--subscribe", "Alpha", url(), "--key", keys->publicKey()});
    ASSERT_EQ(resubscribed.exitStatus, 0) << resubscribed.err;
    const std::size_t from = servers.nginx.settledLog().size();
    EXPECT_EQ(corvane({"--sync", "Alpha"}).exitStatus, 0);
    EXPECT_EQ(shardFiles()["big.mul"], std::string(2 << 20, 'b'));
    // Status 206 is a partial answer, and the logged range has to begin at the kept size: with
    // 131072 bytes kept, the line contains "range=bytes=131072-". A download from the start would
    // give the right file as well, so only the log tells the two apart.
    bool resumed = false;
    for (const std::string& line : servers.nginx.settledLog(from)) {
        resumed = resumed ||
                  (line.find(" 206 ") != std::string::npos &&
                   line.find("range=bytes=" + std::to_string(kept) + "-") != std::string::npos);
    }
    EXPECT_TRUE(resumed);
}

TEST_F(SyncCommands, AKilledSyncLeavesOneWholeSetAndTheNextFinishesIt) {
    Files before;
    Files after;
    // Every file differs between the two sets, lower case against upper case, so a folder with
    // even one file from the other set equals neither map.
    for (int i = 0; i < 40; ++i) {
        before["f" + std::to_string(i) + ".mul"] = std::string(8 << 10, char('a' + i % 26));
        after["f" + std::to_string(i) + ".mul"] = std::string(8 << 10, char('A' + i % 26));
    }
    before["client.exe"] = "client 1";
    after["client.exe"] = "client 2";
    // A fixed seed gives the same series of delays on each run, though where a kill lands in the
    // sync still depends on the machine's speed.
    std::mt19937 random(44);
    for (int trial = 0; trial < killTrials(); ++trial) {
        // Clears what the last trial left, so that Alpha is subscribed and synced anew. A shard
        // already at version 2 would refuse version 1 as older.
        std::filesystem::remove_all(here.file("data/Shards"));
        std::filesystem::remove_all(here.file("data/Locks"));
        std::filesystem::remove(here.file("data/Shards.zem"));
        std::filesystem::remove(here.file("data/ShardOptions.toml"));
        std::filesystem::remove_all(site.file("pub"));
        publishVersion(1, before);
        subscribe(url());
        ASSERT_EQ(corvane({"--sync", "Alpha"}).exitStatus, 0);
        publishVersion(2, after);
        const auto running = commands.inBackground({"--sync", "Alpha"});
        // A delay from 0 to just under 60 ms, so a kill may land before the sync has changed
        // anything, in the middle of it or after its end.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        running->kill();
        // Whatever moment the kill came at: one whole set, as --list and a
        // Start see it, and the next sync brings the new one.
        const Files now = shardFiles();
        EXPECT_TRUE(now == before || now == after) << "trial " << trial;
        EXPECT_EQ(corvane({"--list"}).out, "Alpha\n");
        const auto started = corvane({"--start", "Alpha", "--no-wait"});
        EXPECT_EQ(started.exitStatus, 0) << started.err;
        // The start runs without --offline, so it updates the shard first. This one command both
        // recovers from the kill and completes version 2.
        EXPECT_EQ(shardFiles(), after) << "trial " << trial << ": " << started.err;
        EXPECT_EQ(here.read("game/client.exe"), "client 2");
        // Nothing left half done beside the shard's folder.
        for (const std::string& name :
             os::namesIn(here.file("data/Shards")).value_or(std::vector<std::string>{})) {
            EXPECT_TRUE(name == "Alpha" || name == ".update-Alpha" || name == ".import.lock")
                << name;
        }
        // The .update-Alpha folder itself may remain, but its "new" folder, which holds files on
        // their way in, must be gone once the update is complete.
        EXPECT_FALSE(os::entryExists(here.file("data/Shards/.update-Alpha/new")));
    }
}

TEST_F(SyncCommands, TwoSyncsOfOneShardTakeTurnsAndASyncBesideAStartGivesItOneSet) {
    Files first;
    Files second;
    for (int i = 0; i < 8; ++i) {
        first["f" + std::to_string(i) + ".mul"] = std::string(256 << 10, char('a' + i));
        second["f" + std::to_string(i) + ".mul"] = std::string(256 << 10, char('A' + i));
    }
    first["client.exe"] = "client 1";
    second["client.exe"] = "client 2";
    publishVersion(1, first);
    subscribe(url());
    ASSERT_EQ(corvane({"--sync", "Alpha"}).exitStatus, 0);
    publishVersion(2, second);
    const auto one = commands.inBackground({"--sync", "Alpha"});
    const auto two = commands.inBackground({"--sync", "Alpha"});
    const auto oneStatus = one->wait(60s);
    const auto twoStatus = two->wait(60s);
    // The second sync either waits its turn and ends with 0 or gives up with StoreInUse. A timeout
    // gives no status, which matches neither and fails as well.
    EXPECT_TRUE(oneStatus == 0 || oneStatus == StoreInUse) << one->errors();
    EXPECT_TRUE(twoStatus == 0 || twoStatus == StoreInUse) << two->errors();
    EXPECT_TRUE(oneStatus == 0 || twoStatus == 0);
    EXPECT_EQ(shardFiles(), second);
    // A Start copies one set whole while a sync swaps the folder beside it.
    publishVersion(3, first);
    const auto start = commands.inBackground({"--start", "Alpha", "--no-wait", "--offline"});
    const auto sync = commands.inBackground({"--sync", "Alpha"});
    EXPECT_EQ(start->wait(60s), 0) << start->errors();
    // Here StoreInUse is not accepted: a start that runs beside it must not make the sync give up.
    EXPECT_EQ(sync->wait(60s), 0) << sync->errors();
    const Files game = filesIn(here.file("game"));
    // With --offline the start does not update, so it copies version 2 or version 3, whichever
    // folder is in place when it reads. Both sets have the same names and differ in every file, so
    // a mixture equals neither.
    EXPECT_TRUE(game == first || game == second);
    EXPECT_EQ(shardFiles(), first);
}

TEST_F(SyncCommands, AnArchiveWhoseDescriptionNamesAServerComesSubscribed) {
    publishVersion(1, First);
    const test::TempDir archive;
    // Unlike the "client 1" of version 1, so the checks can tell the imported file from the one
    // the sync brings.
    archive.write("client.exe", "client 0");
    archive.write("corvane-shard.txt",
                  "Corvane shard 1\r\nname=Alpha\r\nexecutable=client.exe\r\n"
                  "update-url=" +
                      url() + "\r\nupdate-key=" + keys->publicKey() + "\r\n");
    // Zips "." from inside the folder, which puts the description at the top of the archive. The
    // archive is written to another folder, so it cannot take itself in.
    const auto zipped = test::runProgram("/usr/bin/zip", {"-q", "-r", here.file("alpha.zip"), "."},
                                         {{"PATH", "/usr/bin:/bin"}}, archive.path());
    ASSERT_EQ(zipped.exitStatus, 0) << zipped.err;
    const auto imported = corvane({"--import", here.file("alpha.zip")});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    EXPECT_EQ(here.read("data/Shards/Alpha/client.exe"), "client 0");
    const auto synced = corvane({"--sync", "Alpha"});
    EXPECT_EQ(synced.exitStatus, 0) << synced.err;
    // The shard was never subscribed by command, so the address and the key used by the sync came
    // from the description. The description itself is not among the shard's files afterwards.
    EXPECT_EQ(shardFiles(), First);
}

}  // namespace
}  // namespace corvane
