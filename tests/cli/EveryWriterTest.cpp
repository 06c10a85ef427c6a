// Every writer one at a time, as real processes of the program at random
// offsets: an update beside a Start or an export of the same shard, two
// imports, two updates, and a Start or a restore during another Start's
// wait for its launch. Every time, a Start copies one whole set of the
// shard's files, an export zips one set, no record is dropped from the
// shard list, no folder is left that no record names, and the client starts
// on its shard's files. CORVANE_TWO_CORVANES_TRIALS sets the trials.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Directories.h"
#include "storage/ShardListFile.h"
#include "support/CorvaneCommands.h"
#include "support/GameTree.h"
#include "support/OverlappingShards.h"
#include "support/ProgramRun.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Command = std::vector<std::string>;

constexpr int SetFiles = 300;

class EveryWriter : public testing::Test {
protected:
    EveryWriter() {
        dir.makeDirectory("data");
        dir.makeDirectory("home");
        dir.write("data/CV10.cfg", test::configBytes(dir.file("game/"), 'F', 0));
        test::resetGame(dir);
        writeSet("old", "old");
        writeSet("new", "new");
        zip("old");
        zip("new");
    }

    // A set of SetFiles files in `folder`, each holding `tag` and its name.
    void writeSet(const std::string& folder, const std::string& tag) const {
        dir.makeDirectory(folder);
        for (int i = 0; i < SetFiles; ++i) {
            const std::string name = test::numberedFile("f", i);
            dir.write(folder + "/" + name, tag + " " + name + std::string(2000, '.'));
        }
    }
    // `folder` as the zip "<folder>.zip".
    void zip(const std::string& folder) const {
        const test::ProgramResult zipped = test::runProgram(
            "/usr/bin/zip", {"-q", "-r", dir.file(folder + ".zip"), "."}, {}, dir.file(folder));
        ASSERT_EQ(zipped.exitStatus, 0) << zipped.err;
    }

    // The program on the data directory, with the environment as it is now.
    test::CorvaneCommands commands() const {
        return {CORVANE_PROGRAM, dir.file("data"), dir.path(), environment};
    }
    test::ProgramResult corvane(const Command& arguments) const {
        return commands().run(arguments);
    }
    std::unique_ptr<test::RunningProgram> inBackground(const Command& arguments) const {
        return commands().inBackground(arguments);
    }

    // Runs `first`, then `second` at a random moment of the first `spread`
    // ms; both must end 0.
    void sideBySide(std::mt19937& random, int spread, const Command& first,
                    const Command& second) const {
        auto one = inBackground(first);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, spread)(random)));
        auto other = inBackground(second);
        for (auto* program : {one.get(), other.get()}) {
            ASSERT_EQ(program->wait(120s), 0) << program->errors();
        }
    }

    ShardRegistry shards() const {
        ShardRegistry registry;
        loadShardList(dir.file("data/Shards.zem"), registry);
        return registry;
    }
    // The folders of the import folder.
    std::set<std::string> importFolders() const {
        std::set<std::string> folders;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("data/Shards"))) {
            if (entry.is_directory()) {
                folders.insert(entry.path().filename().string());
            }
        }
        return folders;
    }

    // The tags that the set's files in `folder` hold, with how many of each.
    std::map<std::string, int> tagsIn(const std::string& folder) const {
        std::map<std::string, int> tags;
        for (int i = 0; i < SetFiles; ++i) {
            const std::string bytes = dir.read(folder + "/" + test::numberedFile("f", i));
            ++tags[bytes.substr(0, bytes.find(' '))];
        }
        return tags;
    }

    test::TempDir dir;
    std::map<std::string, std::string> environment{{"HOME", dir.file("home")},
                                                   {"PATH", "/usr/bin:/bin"}};
};

TEST_F(EveryWriter, AStartBesideAnUpdateOfItsShardCopiesOneWholeSet) {
    ASSERT_EQ(corvane({"--import", dir.file("old.zip"), "--name", "A", "--executable", "client"})
                  .exitStatus,
              0);
    std::mt19937 random(20'270'103);
    std::map<std::string, int> seen;
    for (int trial = 0; trial < test::twoCorvanesTrials(); ++trial) {
        const std::string next = trial % 2 == 0 ? "new" : "old";
        sideBySide(random, 40, {"--import", dir.file(next + ".zip"), "--name", "A", "--update"},
                   {"--start", "A", "--no-wait"});
        const auto tags = tagsIn("game");
        EXPECT_EQ(tags.size(), 1U)
            << "trial " << trial << ": " << tags.begin()->second << " " << tags.begin()->first
            << " and " << tags.rbegin()->second << " " << tags.rbegin()->first;
        ++seen[tags.begin()->first];
        ASSERT_EQ(corvane({"--restore"}).exitStatus, 0);
    }
    std::cout << "a Start beside an update copied the old set " << seen["old"]
              << " times and the new one " << seen["new"] << " times\n";
}

TEST_F(EveryWriter, AnExportBesideAnUpdateOfItsShardZipsOneWholeSet) {
    ASSERT_EQ(corvane({"--import", dir.file("old.zip"), "--name", "A", "--executable", "client"})
                  .exitStatus,
              0);
    std::mt19937 random(20'270'104);
    for (int trial = 0; trial < test::twoCorvanesTrials(); ++trial) {
        const std::string next = trial % 2 == 0 ? "new" : "old";
        std::filesystem::remove(dir.file("out.zip"));
        sideBySide(random, 40, {"--import", dir.file(next + ".zip"), "--name", "A", "--update"},
                   {"--export", "A", dir.file("out.zip")});
        std::filesystem::remove_all(dir.file("unzipped"));
        const test::ProgramResult unzipped = test::runProgram(
            "/usr/bin/unzip", {"-q", dir.file("out.zip"), "-d", dir.file("unzipped")}, {},
            dir.path());
        ASSERT_EQ(unzipped.exitStatus, 0) << unzipped.err;
        const auto tags = tagsIn("unzipped");
        EXPECT_EQ(tags.size(), 1U)
            << "trial " << trial << ": " << tags.begin()->second << " " << tags.begin()->first
            << " and " << tags.rbegin()->second << " " << tags.rbegin()->first;
    }
}

TEST_F(EveryWriter, TwoImportsOfNewNamesAtOnceBothStayInTheList) {
    std::mt19937 random(20'270'105);
    for (int trial = 0; trial < test::twoCorvanesTrials(); ++trial) {
        const std::string one = "One" + std::to_string(trial);
        const std::string two = "Two" + std::to_string(trial);
        sideBySide(random, 40,
                   {"--import", dir.file("old.zip"), "--name", one, "--executable", "client"},
                   {"--import", dir.file("new.zip"), "--name", two, "--executable", "client"});
    }
    // Every shard recorded, each naming its own folder, and no folder left
    // that no record names.
    const ShardRegistry registry = shards();
    EXPECT_EQ(registry.size(), std::size_t(2 * test::twoCorvanesTrials()));
    std::set<std::string> named;
    for (const ShardType& shard : registry) {
        named.insert(std::filesystem::path(shard.Dir).parent_path().filename().string());
        EXPECT_EQ(shard.Dir, dir.file("data/Shards/" + shard.Name + "/"));
    }
    EXPECT_EQ(importFolders(), named);
}

TEST_F(EveryWriter, TwoUpdatesOfAShardElsewhereLeaveOneFolderAndItsRecord) {
    std::mt19937 random(20'270'106);
    for (int trial = 0; trial < test::twoCorvanesTrials(); ++trial) {
        ShardRegistry elsewhere;
        elsewhere.append({"E", "client", true, dir.file("old/"), {}});
        saveShardList(dir.file("data/Shards.zem"), elsewhere);
        std::filesystem::remove_all(dir.file("data/Shards"));
        sideBySide(random, 40, {"--import", dir.file("new.zip"), "--name", "E", "--update"},
                   {"--import", dir.file("new.zip"), "--name", "E", "--update"});
        const ShardRegistry registry = shards();
        ASSERT_EQ(registry.size(), 1U);
        EXPECT_EQ(registry[0].Dir, dir.file("data/Shards/E/"));
        EXPECT_EQ(importFolders(), std::set<std::string>{"E"}) << "trial " << trial;
        EXPECT_EQ(tagsIn("data/Shards/E"), (std::map<std::string, int>{{"new", SetFiles}}));
    }
}

// Each shard has a client of its own, which notes which shard's copy was
// launched as the system started it: the copy the game directory held at
// the launch, whatever came after.
class DuringTheWait : public EveryWriter {
protected:
    DuringTheWait() {
        for (const auto& [folder, mark] : {std::pair{"old", "old f"}, std::pair{"new", "new f"}}) {
            const std::string client = dir.file(std::string(folder) + "/client");
            std::filesystem::copy_file(CORVANE_NOTE_LAUNCH, client);
            std::ofstream(client, std::ios::app | std::ios::binary) << "MARK:" << mark;
            std::filesystem::permissions(client, std::filesystem::perms::owner_all);
        }
        environment["CORVANE_LAUNCH_NOTE"] = dir.file("seen");
        ShardRegistry registry;
        registry.append({"A", "client", true, dir.file("old/"), {}});
        registry.append({"B", "client", true, dir.file("new/"), {}});
        saveShardList(dir.file("data/Shards.zem"), registry);
    }
};

TEST_F(DuringTheWait, AStartOrARestoreWaitsForTheLaunchAndTheClientStartsOnItsShardsFiles) {
    for (const Command& second : {Command{"--start", "B", "--no-wait"}, Command{"--restore"}}) {
        std::filesystem::remove(dir.file("seen"));
        auto first = inBackground({"--start", "A"});
        ASSERT_TRUE(test::waitForFile(dir.file("data/CV10.cur")));
        std::this_thread::sleep_for(200ms);  // A copied and waits for its launch
        auto other = inBackground(second);
        ASSERT_EQ(first->wait(60s), 0) << first->errors();
        ASSERT_EQ(other->wait(60s), 0) << other->errors();
        // A's own client at A's launch, then B's at B's (a client runs on
        // its own, after its Corvane has ended).
        const std::string expected = second[0] == "--start" ? "old fnew f" : "old f";
        for (int i = 0; i < 100 && dir.read("seen").size() < expected.size(); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(dir.read("seen"), expected);
        EXPECT_NE(other->errors().find("corvane: Waiting for another Corvane, which is working "
                                       "on the game directory " +
                                       dir.file("game/") + "..."),
                  std::string::npos)
            << other->errors();
        ASSERT_EQ(corvane({"--restore"}).exitStatus, 0);
        std::filesystem::remove(dir.file("data/CV10.cur"));
    }
}

}  // namespace
}  // namespace corvane
