// Two Corvanes on one game directory under Windows' own lock (LockFileEx):
// a "corvane.com --start" beside a "corvane.com --restore", real processes,
// the second started 0 to 80 ms after the first. Whatever order they take,
// the restore afterwards gives the game directory back exactly, with no
// original lost.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "core/GameStore.h"
#include "storage/ShardListFile.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The name and bytes of every file directly in `directory`.
std::map<std::string, std::string> contents(const test::TempDir& dir, const char* directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(directory))) {
        const std::string name = entry.path().filename().string();
        files[name] = dir.read(std::string(directory) + "/" + name);
    }
    return files;
}

class TwoCorvanesWin32 : public testing::Test {
protected:
    TwoCorvanesWin32() {
        for (const char* name : {"data", "shardA", "shardB"}) {
            dir.makeDirectory(name);
        }
        // A game of 40 files and shards of 60, 40 of the game's names.
        ShardRegistry shards;
        for (const char* shard : {"A", "B"}) {
            const std::string folder = std::string("shard") + shard;
            for (int i = 0; i < 60; ++i) {
                const std::string name = (i < 40 ? "f" : shard) + std::to_string(i) + ".mul";
                dir.write(folder + "/" + name, std::string(2048, shard[0]) + name);
            }
            shards.append({shard, "client.exe", true, dir.file(folder + "/"), {}});
        }
        saveShardList(dir.file("data/Shards.zem"), shards);
        std::ofstream(dir.file("data/CV10.cfg"), std::ios::binary)
            << test::configBytes(dir.file("game/"), '\0', 0);
    }

    void resetGame() {
        std::filesystem::remove_all(dir.file("game"));
        std::filesystem::remove_all(dir.file("data/Originals"));
        dir.makeDirectory("game");
        for (int i = 0; i < 40; ++i) {
            dir.write("game/f" + std::to_string(i) + ".mul", "the game's own " + std::to_string(i));
        }
        // A client that ends at once, for the launches.
        ::CopyFileA(test::builtProgram(CORVANE_CLIENT).c_str(), dir.file("game/client.exe").c_str(),
                    FALSE);
    }

    std::unique_ptr<test::RunningProgram> corvane(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--data-dir", dir.file("data")});
        return std::make_unique<test::RunningProgram>(test::builtProgram(CORVANE_PROGRAM),
                                                      arguments, dir.path());
    }

    test::TempDir dir;
};

TEST_F(TwoCorvanesWin32, StartBesideRestoreLosesNoOriginal) {
    std::mt19937 random(20'261'221);
    std::uniform_int_distribution<int> offset(0, 80);
    for (int trial = 0; trial < 6; ++trial) {
        resetGame();
        const auto before = contents(dir, "game");
        ASSERT_EQ(corvane({"--start", "A", "--no-wait"})->wait(60s), 0);
        const int delay = offset(random);
        auto start = corvane({"--start", "B", "--no-wait"});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        auto restore = corvane({"--restore"});
        for (auto* program : {start.get(), restore.get()}) {
            const std::optional<int> status = program->wait(60s);
            EXPECT_TRUE(status == 0 || status == 4) << delay << " ms apart: " << program->errors();
        }
        auto last = corvane({"--restore"});
        EXPECT_EQ(last->wait(60s), 0) << last->errors();
        EXPECT_EQ(contents(dir, "game"), before) << delay << " ms apart";
        EXPECT_TRUE(GameStore(dir.file("data/"), dir.file("game/")).nothingToRestore());
    }
}

// Every writer one at a time under Windows' locks: an update beside a Start
// of its shard copies one whole set, two imports at once both stay in the
// list. The archives are made by the program's own export.
class EveryWriterWin32 : public TwoCorvanesWin32 {
protected:
    EveryWriterWin32() {
        resetGame();
        for (const char* shard : {"A", "B"}) {
            auto exported = corvane({"--export", shard, dir.file(std::string(shard) + ".zip")});
            EXPECT_EQ(exported->wait(60s), 0) << exported->errors();
        }
    }

    // What the game files that both shards have hold: the shard each came
    // from, with how many.
    std::map<char, int> shardsInTheGame() const {
        std::map<char, int> from;
        for (int i = 0; i < 40; ++i) {
            ++from[dir.read("game/f" + std::to_string(i) + ".mul").front()];
        }
        return from;
    }

    void bothEnd(test::RunningProgram& one, test::RunningProgram& other) const {
        for (auto* program : {&one, &other}) {
            EXPECT_EQ(program->wait(120s), 0) << program->errors();
        }
    }
};

TEST_F(EveryWriterWin32, AStartBesideAnUpdateOfItsShardCopiesOneWholeSet) {
    auto imported =
        corvane({"--import", dir.file("A.zip"), "--name", "S", "--executable", "client.exe"});
    ASSERT_EQ(imported->wait(60s), 0) << imported->errors();
    std::mt19937 random(20'270'107);
    std::uniform_int_distribution<int> offset(0, 80);
    for (int trial = 0; trial < 6; ++trial) {
        auto update = corvane(
            {"--import", dir.file(trial % 2 == 0 ? "B.zip" : "A.zip"), "--name", "S", "--update"});
        std::this_thread::sleep_for(std::chrono::milliseconds(offset(random)));
        auto start = corvane({"--start", "S", "--no-wait"});
        bothEnd(*update, *start);
        const auto from = shardsInTheGame();
        EXPECT_EQ(from.size(), 1U)
            << "trial " << trial << ": " << from.begin()->second << " of " << from.begin()->first
            << ", " << from.rbegin()->second << " of " << from.rbegin()->first;
        auto restore = corvane({"--restore"});
        ASSERT_EQ(restore->wait(60s), 0) << restore->errors();
    }
}

TEST_F(EveryWriterWin32, TwoImportsAtOnceBothStayInTheList) {
    std::mt19937 random(20'270'108);
    std::uniform_int_distribution<int> offset(0, 80);
    for (int trial = 0; trial < 6; ++trial) {
        const std::string n = std::to_string(trial);
        auto one = corvane(
            {"--import", dir.file("A.zip"), "--name", "One" + n, "--executable", "client.exe"});
        std::this_thread::sleep_for(std::chrono::milliseconds(offset(random)));
        auto two = corvane(
            {"--import", dir.file("B.zip"), "--name", "Two" + n, "--executable", "client.exe"});
        bothEnd(*one, *two);
    }
    ShardRegistry shards;
    ASSERT_TRUE(loadShardList(dir.file("data/Shards.zem"), shards));
    EXPECT_EQ(shards.size(), 2U + 12U);  // A and B, and every import
    for (int trial = 0; trial < 6; ++trial) {
        for (const char* name : {"One", "Two"}) {
            EXPECT_NE(shards.FindShard(name + std::to_string(trial)), nullptr) << name << trial;
        }
    }
}

}  // namespace
}  // namespace corvane
