// Kills a Start or a restore at random moments (SIGKILL), then runs the
// restore to its end: every time, the game directory must be exactly as it
// was before the first Start (names, bytes, permission bits, modification
// times), with nothing left in the store. CORVANE_KILL_TRIALS sets the trials
// per case (default 50).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "support/GameTree.h"
#include "support/QuietFork.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// What differs, for a failure's message.
std::string describe(const test::Tree& before, const test::Tree& after,
                     const RestoreOutcome& restored) {
    std::string text = test::describeDifference(before, after);
    for (const std::string& reason : restored.leftAlone) {
        text += " left alone " + reason + ";";
    }
    return text;
}

std::string describeStore(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) {
        text += " stored " + file + ";";
    }
    return text;
}

int trialsPerCase() {
    const char* set = std::getenv("CORVANE_KILL_TRIALS");
    return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 50;
}

class KilledGameCare : public testing::Test {
protected:
    KilledGameCare() {
        state.BaseDir = dir.file("data/");
        state.Config.UODir = dir.file("game/");
        // Three shards over a game of 24 files: each replaces some of the
        // game's files, some of another shard's and adds its own.
        for (const char* shard : {"shardA", "shardB", "shardC"}) {
            ::mkdir(dir.file(shard).c_str(), 0755);
        }
        for (int i = 0; i < 36; ++i) {
            const std::string name = "f" + std::to_string(i) + ".mul";
            const char* shard = i % 3 == 0 ? "shardA" : i % 3 == 1 ? "shardB" : "shardC";
            write(std::string(shard) + "/" + name, std::string(8 << 10, char('a' + i % 26)),
                  i % 5 == 0 ? 0444 : 0644, 1'600'000'000 + i);
            if (i % 4 != 3) {
                write("shardA/" + name, std::string(4 << 10, 'A'), 0644, 1'600'000'500 + i);
            }
        }
        resetGame();
    }

    void write(const std::string& name, const std::string& bytes, mode_t mode, time_t modified) {
        test::writeFile(dir.file(name), bytes, mode, modified);
    }

    // The game directory as before any Start, with an empty data directory.
    void resetGame() {
        std::filesystem::remove_all(dir.file("game"));
        std::filesystem::remove_all(dir.file("data"));
        ::mkdir(dir.file("game").c_str(), 0755);
        ::mkdir(dir.file("data").c_str(), 0755);
        for (int i = 0; i < 24; ++i) {
            write("game/f" + std::to_string(i * 3 / 2) + ".mul",
                  "the game's own " + std::to_string(i), i % 7 == 0 ? 0600 : 0644,
                  1'500'000'000 + i);
        }
        write("game/client.cfg", "settings", 0644, 1'500'000'100);
    }

    void start(const char* shardDirectory) {
        const CurrentDirectoryKeeper keeper;
        ShardType shard{shardDirectory, "client.exe", true, dir.file(shardDirectory) + "/", {}};
        copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    }

    RestoreOutcome restore() {
        return GameStore(state.BaseDir, state.Config.UODir.str()).restore();
    }

    // Runs `work` in a child process, killed after `delay` if one is given;
    // returns how long the child lived.
    static Clock::duration runKilledAfter(const std::function<void()>& work,
                                          std::optional<std::chrono::microseconds> delay) {
        const pid_t child = test::forkWhenOthersSleep();
        if (child == 0) {
            try {
                work();
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        const auto forked = Clock::now();
        if (delay) {
            std::this_thread::sleep_for(*delay);
            ::kill(child, SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
        return Clock::now() - forked;
    }

    // Kills `work` (after `prepare` brought the game to where it starts) at
    // random moments over the time it takes whole, then restores; the game
    // must come back exactly as before the first Start.
    void killAtRandom(const char* name, const std::function<void()>& prepare,
                      const std::function<void()>& work) {
        resetGame();
        const test::Tree before = test::listing(dir.file("game"));
        prepare();
        const auto whole = runKilledAfter(work, std::nullopt);
        std::mt19937 random(20'261'217);
        std::uniform_int_distribution<long> moment(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 11 / 10);
        const int trials = trialsPerCase();
        int held = 0;
        long latest = 0;
        for (int trial = 0; trial < trials; ++trial) {
            resetGame();
            prepare();
            const std::chrono::microseconds delay(moment(random));
            latest = std::max(latest, long(delay.count()));
            runKilledAfter(work, delay);
            const RestoreOutcome restored = restore();
            const bool exact = restored.leftAlone.empty() &&
                               test::listing(dir.file("game")) == before &&
                               test::storedFiles(state.BaseDir).empty();
            EXPECT_TRUE(exact) << name << ": killed after " << delay.count() << " us: "
                               << describe(before, test::listing(dir.file("game")), restored)
                               << describeStore(test::storedFiles(state.BaseDir));
            held += exact ? 1 : 0;
        }
        std::cout << name << ": " << trials << " kills between 0 and " << latest
                  << " us (a whole run took "
                  << std::chrono::duration_cast<std::chrono::microseconds>(whole).count()
                  << " us), the game came back exactly " << held << " times\n";
    }

    test::TempDir dir;
    TForm00 state;
};

TEST_F(KilledGameCare, AFirstStart) {
    killAtRandom(
        "first Start", [] {}, [&] { start("shardA"); });
}

TEST_F(KilledGameCare, ASecondStartOfAnotherShard) {
    killAtRandom(
        "second Start", [&] { start("shardA"); }, [&] { start("shardB"); });
}

TEST_F(KilledGameCare, ARestore) {
    killAtRandom(
        "restore",
        [&] {
            start("shardA");
            start("shardB");
        },
        [&] { restore(); });
}

TEST_F(KilledGameCare, ARestoreThenAStartThenARestore) {
    killAtRandom(
        "restore, Start, restore",
        [&] {
            start("shardA");
            start("shardB");
        },
        [&] {
            restore();
            start("shardC");
            restore();
        });
}

}  // namespace
}  // namespace corvane
