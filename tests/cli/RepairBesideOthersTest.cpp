// A verify's repair beside another Corvane on the same game directory, as
// real processes of the program: `--verify A --repair` beside `--start A`,
// `--start B` and `--restore`, at random offsets, and held between its
// verify and its repair by a full pipe on its output. Before each trial A is
// started and the game files that hold its copies are rewritten in place
// (same size, time put back), which only a verify finds. Whatever order the
// two take, the restores afterwards give the game directory back exactly,
// with no original lost. CORVANE_TWO_CORVANES_TRIALS sets the trials per
// case (default 12).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ShardFilesLock.h"
#include "storage/ShardListFile.h"
#include "support/CorvaneCommands.h"
#include "support/GameTree.h"
#include "support/OverlappingShards.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Command = std::vector<std::string>;

constexpr int StoreInUse = 4;
// Long enough that the verify's report of A's files fills a pipe of a page
// and the program's own buffer beside it.
const std::string Stem = "a-game-file-whose-long-name-makes-the-verify-report-long-";

class RepairBesideOthers : public testing::Test {
protected:
    RepairBesideOthers() {
        dir.makeDirectory("data");
        dir.makeDirectory("home");
        saveShardList(dir.file("data/Shards.zem"), test::writeOverlappingShards(dir, Stem));
        std::ofstream(dir.file("data/CV10.cfg"), std::ios::binary)
            << test::configBytes(dir.file("game/"), 'F', 0);
    }

    test::ProgramResult corvane(const Command& arguments) const { return commands.run(arguments); }

    std::unique_ptr<test::RunningProgram> corvaneInBackground(const Command& arguments) const {
        return commands.inBackground(arguments);
    }

    // The game as before any Start, which it returns; then A started, and
    // every game file that holds A's copy rewritten in place.
    test::Tree prepare() {
        test::resetGame(dir, Stem);
        std::filesystem::remove_all(dir.file("data/Originals"));
        const test::Tree before = test::listing(dir.file("game"));
        EXPECT_EQ(corvane({"--start", "A", "--no-wait"}).exitStatus, 0);
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("shardA"))) {
            rewriteInPlace(dir.file("game/" + entry.path().filename().string()));
        }
        return before;
    }

    // The game writes over the start of `path` and puts its modification
    // time back, so that only its change time and its bytes tell.
    static void rewriteInPlace(const std::string& path) {
        struct stat info {};
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_TRUE(fd >= 0 && ::fstat(fd, &info) == 0) << path;
        const std::string bytes = "rewritten by the game";
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        EXPECT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    }

    // Restores: the game directory must be `before` again and the store
    // empty, so that a second restore finds nothing to do.
    void expectRestored(const test::Tree& before, const std::string& trial) {
        const test::ProgramResult restored = corvane({"--restore"});
        EXPECT_EQ(restored.exitStatus, 0) << trial << ": " << restored.out << restored.err;
        const test::ProgramResult again = corvane({"--restore"});
        EXPECT_EQ(again.out, "Nothing to restore in " + dir.file("game/") + "\n") << trial;
        EXPECT_EQ(test::describeDifference(before, test::listing(dir.file("game"))), "") << trial;
        EXPECT_TRUE(test::storedFiles(dir.file("data/")).empty()) << trial;
    }

    // `--verify A --repair` and `other` side by side, either first, the
    // second 0 to 30 ms after it.
    void besideIt(const char* name, const Command& other) {
        std::mt19937 random(20'261'301);
        std::uniform_int_distribution<int> offset(0, 30);
        const int trials = test::twoCorvanesTrials();
        for (int trial = 0; trial < trials; ++trial) {
            const test::Tree before = prepare();
            const int delay = offset(random);
            const Command repair{"--verify", "A", "--repair"};
            auto first = corvaneInBackground(trial % 2 == 0 ? repair : other);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            auto second = corvaneInBackground(trial % 2 == 0 ? other : repair);
            const std::string what = std::string(name) + ", " +
                                     (trial % 2 == 0 ? "the repair" : "the other") + " first, " +
                                     std::to_string(delay) + " ms apart";
            for (auto* program : {first.get(), second.get()}) {
                const std::optional<int> status = program->wait(60s);
                ASSERT_TRUE(status.has_value()) << what;
                EXPECT_TRUE(*status == 0 || *status == StoreInUse)
                    << what << ": status " << *status << ": " << program->output()
                    << program->errors();
            }
            expectRestored(before, what);
        }
    }

    test::TempDir dir;
    test::CorvaneCommands commands{CORVANE_PROGRAM,
                                   dir.file("data"),
                                   dir.path(),
                                   {{"HOME", dir.file("home")}, {"PATH", "/usr/bin:/bin"}}};
};

TEST_F(RepairBesideOthers, BesideAStartOfItsShard) {
    besideIt("repair beside --start A", {"--start", "A", "--no-wait"});
}

TEST_F(RepairBesideOthers, BesideAStartOfAnotherShard) {
    besideIt("repair beside --start B", {"--start", "B", "--no-wait"});
}

TEST_F(RepairBesideOthers, BesideARestore) {
    besideIt("repair beside --restore", {"--restore"});
}

// The verify writes its report before it repairs; held up there by a full
// pipe, it still holds the store: another Corvane waits for the repair to
// end before it does anything, and the restores give the game back exactly.
TEST_F(RepairBesideOthers, HeldBetweenItsVerifyAndItsRepairItKeepsTheStore) {
    for (const Command& other : {Command{"--start", "A", "--no-wait"},
                                 Command{"--start", "B", "--no-wait"}, Command{"--restore"}}) {
        const std::string what =
            "held beside " + other.front() + " " + (other.size() > 1 ? other[1] : std::string());
        const test::Tree before = prepare();
        test::RunningProgram repair(test::RunningProgram::HeldOutput::Held, commands.program(),
                                    commands.command({"--verify", "A", "--repair"}),
                                    commands.directory(), commands.environment());
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!repair.heldOutputFull() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(repair.heldOutputFull()) << what << ": " << repair.errors();
        auto second = corvaneInBackground(other);
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(second->wait(0ms).has_value())
            << what << ": it worked on the store between the verify and its repair";

        repair.releaseOutput();
        EXPECT_EQ(repair.wait(60s), 0) << what << ": " << repair.errors();
        EXPECT_NE(repair.output().find("Files copied again into " + dir.file("game/") + ": 200"),
                  std::string::npos)
            << what << ": " << repair.output();
        EXPECT_EQ(second->wait(60s), 0) << what << ": " << second->errors();
        expectRestored(before, what);
    }
}

// An update's swap holds the shard's folder alone: a verify of that shard
// waits for it and says so, and reads the folder once it is whole.
TEST_F(RepairBesideOthers, AVerifyWaitsForAnUpdateOfItsShardsFolder) {
    const test::Tree before = prepare();
    const std::string lockFile =
        dir.file("data/Locks/") + shardFolderKey(dir.file("shardA/")) + ".lock";
    test::RunningProgram swap(CORVANE_HOLD_FILE, {"lock", lockFile, dir.file("held")});
    ASSERT_TRUE(test::waitForFile(dir.file("held"))) << swap.errors();
    auto repair = corvaneInBackground({"--verify", "A", "--repair"});
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(repair->wait(0ms).has_value()) << "it read the folder while an update held it";

    swap.kill();
    EXPECT_EQ(repair->wait(60s), 0) << repair->errors();
    EXPECT_NE(repair->errors().find("Waiting for another Corvane, which is using the files of the "
                                    "shard in " +
                                    dir.file("shardA/")),
              std::string::npos)
        << repair->errors();
    expectRestored(before, "after the update");
}

}  // namespace
}  // namespace corvane
