// Two Corvanes on one game directory at once, as real processes of the
// program: Start beside Start, Start beside restore, restore beside restore,
// the second started 0 to 30 ms after the first. Whatever order they take,
// the restore afterwards must give the game directory back exactly, with no
// original lost. CORVANE_TWO_CORVANES_TRIALS sets the trials per case
// (default 12).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/StoreLock.h"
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
using Clock = std::chrono::steady_clock;
using Command = std::vector<std::string>;

constexpr int StoreInUse = 4;

class TwoCorvanes : public testing::Test {
protected:
    TwoCorvanes() {
        dir.makeDirectory("data");
        dir.makeDirectory("home");
        saveShardList(dir.file("data/Shards.zem"), test::writeOverlappingShards(dir));
        std::ofstream(dir.file("data/CV10.cfg"), std::ios::binary)
            << test::configBytes(dir.file("game/"), 'F', 0);
        resetGame();
    }

    // The game directory as before any Start, with no store.
    void resetGame() {
        test::resetGame(dir);
        std::filesystem::remove_all(dir.file("data/Originals"));
    }

    test::ProgramResult corvane(const Command& arguments) const { return commands.run(arguments); }

    std::unique_ptr<test::RunningProgram> corvaneInBackground(const Command& arguments) const {
        return commands.inBackground(arguments);
    }

    // Runs `prepare`, then `first` and `second` side by side, the second
    // started at a random moment in the first 30 ms, then a restore: each
    // time, the game directory must be as before and the stores empty.
    void sideBySide(const char* name, const std::function<void()>& prepare, const Command& first,
                    const Command& second) {
        std::mt19937 random(20'261'218);
        std::uniform_int_distribution<int> offset(0, 30);
        const int trials = test::twoCorvanesTrials();
        int exact = 0;
        for (int trial = 0; trial < trials; ++trial) {
            resetGame();
            const test::Tree before = test::listing(dir.file("game"));
            prepare();
            const int delay = offset(random);
            auto one = corvaneInBackground(first);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            auto other = corvaneInBackground(second);
            for (auto* program : {one.get(), other.get()}) {
                const std::optional<int> status = program->wait(60s);
                ASSERT_TRUE(status.has_value());
                EXPECT_TRUE(*status == 0 || *status == StoreInUse)
                    << name << ", " << delay << " ms apart: status " << *status << ": "
                    << program->errors();
            }
            const test::ProgramResult restored = corvane({"--restore"});
            EXPECT_EQ(restored.exitStatus, 0) << restored.out << restored.err;
            const test::Tree after = test::listing(dir.file("game"));
            const auto stored = test::storedFiles(dir.file("data/"));
            EXPECT_TRUE(after == before && stored.empty())
                << name << ", " << delay << " ms apart:" << test::describeDifference(before, after)
                << " and " << stored.size() << " files left in the store";
            exact += after == before && stored.empty() ? 1 : 0;
        }
        std::cout << name << ": the game came back exactly after " << exact << " of " << trials
                  << " trials\n";
    }

    test::TempDir dir;
    std::map<std::string, std::string> environment{{"HOME", dir.file("home")},
                                                   {"PATH", "/usr/bin:/bin"}};
    test::CorvaneCommands commands{CORVANE_PROGRAM, dir.file("data"), dir.path(), environment};
};

TEST_F(TwoCorvanes, StartBesideStart) {
    sideBySide("Start beside Start", [] {}, {"--start", "A", "--no-wait"},
               {"--start", "B", "--no-wait"});
}

TEST_F(TwoCorvanes, StartBesideRestore) {
    sideBySide("Start beside restore",
               [&] {
                   ASSERT_EQ(corvane({"--start", "A", "--no-wait"}).exitStatus, 0);
               },
               {"--start", "B", "--no-wait"}, {"--restore"});
}

TEST_F(TwoCorvanes, RestoreBesideRestore) {
    sideBySide("restore beside restore",
               [&] {
                   ASSERT_EQ(corvane({"--start", "A", "--no-wait"}).exitStatus, 0);
                   ASSERT_EQ(corvane({"--start", "B", "--no-wait"}).exitStatus, 0);
               },
               {"--restore"}, {"--restore"});
}

// A Start killed while it holds the store leaves no lock behind: the
// restore that follows takes the store at once and gives the game back.
TEST_F(TwoCorvanes, AStartKilledWhileItHoldsTheStoreLeavesItFreeAtOnce) {
    std::mt19937 random(20'261'219);
    std::uniform_int_distribution<int> moment(0, 60);
    for (int trial = 0; trial < test::twoCorvanesTrials(); ++trial) {
        resetGame();
        const test::Tree before = test::listing(dir.file("game"));
        auto start = corvaneInBackground({"--start", "A"});
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        start->kill();
        const auto asked = Clock::now();
        const test::ProgramResult restored = corvane({"--restore"});
        EXPECT_LT(Clock::now() - asked, StoreLock::DefaultWait / 2);
        EXPECT_EQ(restored.exitStatus, 0) << restored.err;
        EXPECT_EQ(test::describeDifference(before, test::listing(dir.file("game"))), "");
        EXPECT_TRUE(test::storedFiles(dir.file("data/")).empty());
    }
}

// While another Corvane holds the store for longer than the wait, a Start
// and a restore do nothing and say so, with a status of their own.
TEST_F(TwoCorvanes, WhileAnotherHoldsTheStoreStartRestoreAndVerifyDoNothingAndSaySo) {
    ASSERT_EQ(corvane({"--start", "A", "--no-wait"}).exitStatus, 0);
    ASSERT_TRUE(test::waitForFile(dir.file("launched")));
    std::filesystem::remove(dir.file("launched"));
    const test::Tree started = test::listing(dir.file("game"));
    const std::string currentBefore = dir.read("data/CV10.cur");
    const std::string lockFile =
        dir.file("data/Originals/") + storeKey(os::canonicalDirectory(dir.file("game/"))) + ".lock";
    test::RunningProgram other(CORVANE_HOLD_FILE, {"lock", lockFile, dir.file("held")});
    ASSERT_TRUE(test::waitForFile(dir.file("held"))) << other.errors();

    auto start = corvaneInBackground({"--start", "B", "--no-wait"});
    auto restore = corvaneInBackground({"--restore"});
    auto verify = corvaneInBackground({"--verify", "B", "--repair"});
    for (auto* refused : {start.get(), restore.get(), verify.get()}) {
        EXPECT_EQ(refused->wait(60s), StoreInUse);
        EXPECT_EQ(refused->errors(),
                  "corvane: Waiting for another Corvane, which is working on the game directory " +
                      dir.file("game/") +
                      "...\n"
                      "corvane: Another Corvane is working on the game directory " +
                      dir.file("game/") +
                      ", so nothing was done. Try again when it has finished.\n");
    }
    // A refused Start remembers nothing.
    EXPECT_EQ(dir.read("data/CV10.cur"), currentBefore);
    EXPECT_EQ(test::describeDifference(started, test::listing(dir.file("game"))), "");
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(dir.exists("launched"));

    other.kill();
    EXPECT_EQ(corvane({"--restore"}).exitStatus, 0);
}

}  // namespace
}  // namespace corvane
