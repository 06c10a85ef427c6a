// Start's care of the game directory on the Win32 layer: files already in
// place are skipped, the game's originals are kept and given back.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "platform/FileStatus.h"
#include "platform/PathRules.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

TEST(GameCareWin32, SecondStartSkipsAndARestoreGivesTheOriginalsBack) {
    test::TempDir dir;
    for (const char* name : {"data", "game", "shard"}) {
        ASSERT_TRUE(::CreateDirectoryA(dir.file(name).c_str(), nullptr));
    }
    dir.write("game\\map0.mul", "the game's map");
    dir.write("shard\\map0.mul", "the shard's map");
    dir.write("shard\\extra.mul", "the shard's extra");
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(dir.file("data"));
    state.Config.UODir = path::withTrailingSeparator(dir.file("game"));
    ShardType shard{
        "Alpha", "client.exe", true, path::withTrailingSeparator(dir.file("shard")), {}};
    const auto start = [&] {
        const CurrentDirectoryKeeper keeper;
        return copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    };
    const auto identity = [&](const char* name) {
        const auto status = os::fileStatus(dir.file(name), os::Links::DoNotFollow);
        return status ? status->index : 0;
    };

    const CopyOutcome first = start();
    ASSERT_TRUE(first.allCopied()) << first.firstReason;
    EXPECT_EQ(first.skipped, 0u);
    EXPECT_EQ(dir.read("game\\map0.mul"), "the shard's map");
    const auto copiedMap = identity("game\\map0.mul");

    const CopyOutcome second = start();
    EXPECT_TRUE(second.allCopied());
    EXPECT_EQ(second.skipped, 2u);
    EXPECT_EQ(identity("game\\map0.mul"), copiedMap);

    {
        GameStore store(state.BaseDir, state.Config.UODir.str());
        EXPECT_EQ(store.originalsKept(), 1u);
        EXPECT_EQ(store.filesAdded(), 1u);
        const RestoreOutcome restored = store.restore();
        EXPECT_EQ(restored.putBack, 1u);
        EXPECT_EQ(restored.removed, 1u);
        EXPECT_TRUE(restored.leftAlone.empty());
    }
    EXPECT_EQ(dir.read("game\\map0.mul"), "the game's map");
    EXPECT_FALSE(dir.exists("game\\extra.mul"));
    EXPECT_TRUE(GameStore(state.BaseDir, state.Config.UODir.str()).entries().empty());
}

// A shard's read-only file gives a read-only copy, which Corvane may still
// replace as its own; the game directory spelled another way (letter case,
// forward slashes) reaches the same store, and a restore gives all back.
TEST(GameCareWin32, ReadOnlyCopiesAndOtherSpellingsOfTheGameDirectory) {
    test::TempDir dir;
    for (const char* name : {"data", "game", "shardA", "shardB"}) {
        ASSERT_TRUE(::CreateDirectoryA(dir.file(name).c_str(), nullptr));
    }
    dir.write("game\\art.mul", "the game's art");
    dir.write("shardA\\art.mul", "shard A's art");
    ASSERT_TRUE(::SetFileAttributesA(dir.file("shardA\\art.mul").c_str(), FILE_ATTRIBUTE_READONLY));
    dir.write("shardB\\art.mul", "shard B's art");
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(dir.file("data"));
    const auto start = [&](const char* shardDirectory, const std::string& gameDir) {
        state.Config.UODir = gameDir;
        ShardType shard{shardDirectory,
                        "client.exe",
                        true,
                        path::withTrailingSeparator(dir.file(shardDirectory)),
                        {}};
        const CurrentDirectoryKeeper keeper;
        return copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    };
    std::string otherSpelling = dir.file("GAME/");
    std::replace(otherSpelling.begin(), otherSpelling.end(), '\\', '/');

    ASSERT_TRUE(start("shardA", dir.file("game\\")).allCopied());
    EXPECT_TRUE(dir.exists("game\\art.mul"));
    const CopyOutcome second = start("shardB", otherSpelling);
    ASSERT_TRUE(second.allCopied()) << second.firstReason;
    EXPECT_EQ(dir.read("game\\art.mul"), "shard B's art");

    const RestoreOutcome restored = GameStore(state.BaseDir, dir.file("game\\")).restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 1u);
    EXPECT_EQ(dir.read("game\\art.mul"), "the game's art");
    ::SetFileAttributesA(dir.file("shardA\\art.mul").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A real client, built beside the test and copied into the game directory by
// Start, runs through ShellExecuteA in the launcher's current directory.
TEST(GameCareWin32, StartCopiesTheClientAndTheLaunchRunsIt) {
    test::TempDir dir;
    for (const char* name : {"data", "game", "shard"}) {
        ASSERT_TRUE(::CreateDirectoryA(dir.file(name).c_str(), nullptr));
    }
    char program[MAX_PATH];
    ASSERT_NE(::GetModuleFileNameA(nullptr, program, MAX_PATH), 0u);
    const std::string client = path::withTrailingSeparator(std::string(program).substr(
                                   0, std::string(program).find_last_of('\\'))) +
                               CORVANE_RECORD_RUN;
    ASSERT_TRUE(::CopyFileA(client.c_str(), dir.file("shard\\client.exe").c_str(), FALSE));
    const std::string record = dir.file("ran.txt");
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_RUN_RECORD", record.c_str()));
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(dir.file("data"));
    state.Config.UODir = path::withTrailingSeparator(dir.file("game"));
    ShardType shard{
        "Alpha", "client.exe", true, path::withTrailingSeparator(dir.file("shard")), {}};
    {
        const CurrentDirectoryKeeper keeper;
        ASSERT_TRUE(copyShardFiles(state, shard, state.Config.UODir.text(), false, {}).allCopied());
    }
    const CurrentDirectoryKeeper keeper;
    ASSERT_TRUE(::SetCurrentDirectoryA(dir.file("data").c_str()));
    launchClient(launchCommandFor(state.Config.UODir.text(), shard));
    for (int i = 0; i < 200 && !dir.exists("ran.txt"); ++i) {
        ::Sleep(50);
    }
    ::Sleep(100);  // the record is written at once; let it be closed
    ASSERT_TRUE(dir.exists("ran.txt"));
    EXPECT_EQ(dir.read("ran.txt"), dir.file("data"));
}

// A running game client holds its data files open without sharing them, so
// that Windows refuses to replace or remove them: a Start names the file and
// changes no record it did not complete, a restore leaves the file with its
// original kept, and a restore once the client is closed gives all back.
TEST(GameCareWin32, FilesThatARunningClientHoldsAreNamedKeptAndRestoredOnceItIsClosed) {
    test::TempDir dir;
    for (const char* name : {"data", "game", "shardA", "shardB"}) {
        ASSERT_TRUE(::CreateDirectoryA(dir.file(name).c_str(), nullptr));
    }
    dir.write("game\\map0.mul", "the game's map");
    dir.write("game\\art.mul", "the game's art");
    dir.write("shardA\\map0.mul", "shard A's map");
    dir.write("shardA\\extra.mul", "shard A's extra");
    dir.write("shardB\\map0.mul", "shard B's map");
    dir.write("shardB\\art.mul", "shard B's art");
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(dir.file("data"));
    state.Config.UODir = path::withTrailingSeparator(dir.file("game"));
    const auto start = [&](const char* shardDirectory) {
        ShardType shard{shardDirectory,
                        "client.exe",
                        true,
                        path::withTrailingSeparator(dir.file(shardDirectory)),
                        {}};
        const CurrentDirectoryKeeper keeper;
        return copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    };
    const auto restore = [&] {
        return GameStore(state.BaseDir, state.Config.UODir.str()).restore();
    };
    ASSERT_TRUE(start("shardA").allCopied());
    {
        // The client holds shard A's map, Corvane's copy, and the game's art.
        test::RunningProgram map(test::builtProgram(CORVANE_HOLD_FILE),
                                 {"open", dir.file("game\\map0.mul"), dir.file("map.held")});
        test::RunningProgram art(test::builtProgram(CORVANE_HOLD_FILE),
                                 {"open", dir.file("game\\art.mul"), dir.file("art.held")});
        ASSERT_TRUE(test::waitForFile(dir.file("map.held"))) << map.errors();
        ASSERT_TRUE(test::waitForFile(dir.file("art.held"))) << art.errors();

        const CopyOutcome held = start("shardB");
        EXPECT_EQ(held.failed, 2u);
        EXPECT_NE(copyFailureMessage(held, EnglishOwnTexts).find(".mul\": "), std::string::npos)
            << copyFailureMessage(held, EnglishOwnTexts);

        const RestoreOutcome early = restore();
        EXPECT_TRUE(early.leftAlone.empty()) << early.leftAlone.front();
        EXPECT_EQ(early.removed, 1u);  // shard A's extra, which nothing holds
        // Corvane's copy of the map cannot give way to the original; the
        // art, an original, may not even lose its kept link meanwhile.
        const auto named = [&](const char* name) {
            return std::any_of(early.notRestored.begin(), early.notRestored.end(),
                               [&](const std::string& line) { return line.rfind(name, 0) == 0; });
        };
        EXPECT_TRUE(named("map0.mul: "))
            << restoreMessage(state.Config.UODir.str(), early, EnglishOwnTexts);
    }  // the client is closed
    EXPECT_EQ(dir.read("game\\map0.mul"), "shard A's map");
    EXPECT_EQ(dir.read("game\\art.mul"), "the game's art");

    const RestoreOutcome late = restore();
    EXPECT_TRUE(late.complete()) << restoreMessage(state.Config.UODir.str(), late, EnglishOwnTexts);
    EXPECT_EQ(dir.read("game\\map0.mul"), "the game's map");
    EXPECT_EQ(dir.read("game\\art.mul"), "the game's art");
    EXPECT_FALSE(dir.exists("game\\extra.mul"));
    EXPECT_TRUE(GameStore(state.BaseDir, state.Config.UODir.str()).nothingToRestore());
}

}  // namespace
}  // namespace corvane
