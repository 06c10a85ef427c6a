#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "support/FullDevice.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

// Everything a restore must give back of one file.
struct FileFacts {
    std::uintmax_t size;
    unsigned mode;
    std::int64_t modified;
    std::size_t contentHash;
    bool operator==(const FileFacts&) const = default;
};

using Tree = std::map<std::string, FileFacts>;

Tree listing(const test::TempDir& dir, const std::string& subdirectory) {
    Tree tree;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(subdirectory))) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        tree[name] = {std::uintmax_t(info.st_size), unsigned(info.st_mode),
                      std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                      std::hash<std::string>{}(dir.read(subdirectory + "/" + name))};
    }
    return tree;
}

void writeFile(const test::TempDir& dir, const std::string& name, const std::string& bytes,
               mode_t mode, std::time_t modified) {
    dir.write(name, bytes);
    ::chmod(dir.file(name).c_str(), mode);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 123}};
    ::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0);
}

// A temporary directory on another file system than `dir` (the tmpfs at
// /dev/shm), where the machine has one.
std::optional<test::TempDir> onAnotherFileSystem(const test::TempDir& dir) {
    struct stat here {};
    struct stat shared {};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shared) != 0 ||
        shared.st_dev == here.st_dev) {
        return std::nullopt;
    }
    return std::optional<test::TempDir>(std::in_place, "/dev/shm");
}

class GameStoreTest : public testing::Test {
protected:
    GameStoreTest() {
        for (const char* name : {"data", "game", "shardA", "shardB"}) {
            ::mkdir(dir.file(name).c_str(), 0755);
        }
        state.BaseDir = dir.file("data/");
        state.Config.UODir = dir.file("game/");
        // The game's own files.
        writeFile(dir, "game/map0.mul", "the game's map", 0644, 1'500'000'000);
        writeFile(dir, "game/art.mul", "the game's art", 0600, 1'500'000'100);
        writeFile(dir, "game/client.cfg", "settings", 0644, 1'500'000'200);
        // Shard A replaces the map and adds a file; shard B replaces the map
        // and the art.
        writeFile(dir, "shardA/map0.mul", "shard A's map", 0644, 1'600'000'000);
        writeFile(dir, "shardA/extra.mul", "shard A's extra", 0640, 1'600'000'100);
        writeFile(dir, "shardB/map0.mul", "shard B's longer map", 0644, 1'700'000'000);
        writeFile(dir, "shardB/art.mul", "shard B's art", 0444, 1'700'000'100);
    }

    CopyOutcome start(const char* shardDirectory) {
        const CurrentDirectoryKeeper keeper;
        ShardType shard{shardDirectory, "client.exe", true, dir.file(shardDirectory) + "/", {}};
        return copyShardFiles(state, shard, false, {});
    }

    GameStore store() const { return GameStore(state.BaseDir, state.Config.UODir.str()); }

    test::TempDir dir;
    TForm00 state;
};

TEST_F(GameStoreTest, OriginalsKeptAcrossTwoShardsAreRestoredToTheExactEarlierTree) {
    const Tree before = listing(dir, "game");
    ASSERT_TRUE(start("shardA").allCopied());
    ASSERT_TRUE(start("shardB").allCopied());
    EXPECT_EQ(dir.read("game/map0.mul"), "shard B's longer map");
    EXPECT_EQ(dir.read("game/extra.mul"), "shard A's extra");

    GameStore kept = store();
    EXPECT_EQ(kept.originalsKept(), 2u);  // map0.mul and art.mul, once each
    EXPECT_EQ(kept.filesAdded(), 1u);     // extra.mul

    // A second Start of the same shard skips everything and keeps nothing new.
    EXPECT_EQ(start("shardB").skipped, 2u);
    EXPECT_EQ(store().entries().size(), 3u);

    const RestoreOutcome restored = kept.restore();
    EXPECT_EQ(restored.putBack, 2u);
    EXPECT_EQ(restored.removed, 1u);
    EXPECT_TRUE(restored.leftAlone.empty());
    EXPECT_EQ(listing(dir, "game"), before);
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(store().restore().nothingToDo());
}

TEST_F(GameStoreTest, AFileChangedSinceItWasWrittenIsLeftAloneWithItsOriginalKept) {
    ASSERT_TRUE(start("shardA").allCopied());
    writeFile(dir, "game/map0.mul", "patched by the game", 0644, 1'800'000'000);

    const RestoreOutcome restored = store().restore();
    EXPECT_EQ(restored.removed, 1u);
    ASSERT_EQ(restored.leftAlone.size(), 1u);
    EXPECT_EQ(restored.leftAlone.front().rfind("map0.mul: ", 0), 0u) << restored.leftAlone.front();
    EXPECT_EQ(dir.read("game/map0.mul"), "patched by the game");
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries().front().name, "map0.mul");
    EXPECT_EQ(store().originalsKept(), 1u);
}

TEST_F(GameStoreTest, AFailedCopyOverAWrittenFileKeepsItsRecordAsItWas) {
    const Tree before = listing(dir, "game");
    ASSERT_TRUE(start("shardA").allCopied());
    ::chmod(dir.file("game/map0.mul").c_str(), 0444);  // read-only: shard B cannot replace it
    EXPECT_EQ(start("shardB").failed, 1u);
    EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");

    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 2u);
    EXPECT_EQ(listing(dir, "game"), before);
}

TEST_F(GameStoreTest, ARestoreKilledAtAnyPointFinishesWhenRunAgain) {
    for (int i = 0; i < 60; ++i) {
        dir.write("shardA/many" + std::to_string(i), std::string(100, 'x'));
        dir.write("game/many" + std::to_string(i), "original " + std::to_string(i));
    }
    const Tree before = listing(dir, "game");
    for (const useconds_t delay : {0u, 200u, 500u, 1000u, 2000u, 4000u, 8000u}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(start("shardA").allCopied());
        const pid_t child = ::fork();
        if (child == 0) {
            store().restore();
            ::_exit(0);
        }
        ::usleep(delay);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(store().restore().leftAlone.empty());
        EXPECT_EQ(listing(dir, "game"), before);
        EXPECT_TRUE(store().entries().empty());
    }
}

TEST_F(GameStoreTest, AStartKilledAtAnyPointLosesNoOriginalAndARestoreGivesTheTreeBack) {
    // Large enough that most kills land inside a copy.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "big" + std::to_string(i) + ".mul";
        dir.write("shardA/" + name, std::string(256 << 10, static_cast<char>('a' + i % 26)));
        if (i % 2 == 0) {
            dir.write("game/" + name, "the game's " + name);
        }
    }
    const Tree before = listing(dir, "game");
    // A Start in a child process, killed after `delay` if one is given;
    // returns how long the child lived.
    const auto startKilledAfter = [&](std::optional<std::chrono::microseconds> delay) {
        const auto forked = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            start("shardA");
            ::_exit(0);
        }
        if (delay) {
            std::this_thread::sleep_for(*delay);
            ::kill(child, SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
        return std::chrono::steady_clock::now() - forked;
    };
    // The kills are spread over the time a whole Start takes here.
    const auto whole = startKilledAfter(std::nullopt);
    EXPECT_TRUE(store().restore().leftAlone.empty());
    ASSERT_EQ(listing(dir, "game"), before);
    for (int step = 0; step < 10; ++step) {
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole * step / 10);
        SCOPED_TRACE(delay.count());
        startKilledAfter(delay);
        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(listing(dir, "game"), before);
        EXPECT_TRUE(store().entries().empty());
    }
}

// A symbolic link in the game directory that a shard's file replaces is kept
// as the link itself, in the data directory on the same file system and on
// another, and a restore puts the link back; what it leads to is never touched.
TEST_F(GameStoreTest, ALinkThatAShardReplacesIsKeptAndPutBackAsTheLink) {
    ::mkdir(dir.file("elsewhere").c_str(), 0755);
    dir.write("elsewhere/map.mul", "a map shared with another install");
    ::unlink(dir.file("game/map0.mul").c_str());
    ASSERT_EQ(::symlink("../elsewhere/map.mul", dir.file("game/map0.mul").c_str()), 0);
    const struct timespec linkTimes[2] = {{0, UTIME_OMIT}, {1'400'000'000, 7}};
    ::utimensat(AT_FDCWD, dir.file("game/map0.mul").c_str(), linkTimes, AT_SYMLINK_NOFOLLOW);
    const Tree before = listing(dir, "game");

    std::vector<std::string> dataDirectories{dir.file("data/")};
    const std::optional<test::TempDir> otherFileSystem = onAnotherFileSystem(dir);
    if (otherFileSystem) {
        dataDirectories.push_back(otherFileSystem->path() + "/");
    }
    for (const std::string& dataDirectory : dataDirectories) {
        SCOPED_TRACE(dataDirectory);
        state.BaseDir = dataDirectory;
        ASSERT_TRUE(start("shardA").allCopied());
        EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");
        EXPECT_EQ(dir.read("elsewhere/map.mul"), "a map shared with another install");

        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(restored.putBack, 1u);
        EXPECT_EQ(listing(dir, "game"), before);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("game/map0.mul")));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("game/map0.mul")), "../elsewhere/map.mul");
    }
}

// A Start killed after keeping an original but before recording it leaves a
// kept file that no record names; the game file is still that original, so
// the next Start keeps it afresh.
TEST_F(GameStoreTest, AKeptFileWithoutARecordGivesWayToTheOriginal) {
    ASSERT_TRUE(start("shardA").allCopied());
    const auto stores = std::filesystem::directory_iterator(dir.file("data/Originals"));
    const std::string kept = (stores->path() / "Kept" / "art.mul").string();
    std::ofstream(kept) << "left by a killed Start";

    ASSERT_TRUE(start("shardB").allCopied());
    EXPECT_EQ(dir.read("game/art.mul"), "shard B's art");
    EXPECT_TRUE(store().restore().leftAlone.empty());
    EXPECT_EQ(dir.read("game/art.mul"), "the game's art");
}

// What a copy killed midway leaves beside its target goes with the next Start
// that writes and with a restore; names of another form or of files that
// Corvane never wrote stay.
TEST_F(GameStoreTest, LeftoversOfKilledCopiesAreRemovedAndNothingElse) {
    ASSERT_TRUE(start("shardA").allCopied());
    const char* const foreign[] = {".client.cfg.corvane-Ab12Cd", ".map0.mul.corvane-Ab12C",
                                   ".map0.mul.corvane-Ab-2Cd", "map0.mul.corvane-Ab12Cd"};
    for (const char* name : foreign) {
        dir.write(std::string("game/") + name, "not ours");
    }
    dir.write("game/.map0.mul.corvane-Ab12Cd", "half a copy");
    ASSERT_TRUE(start("shardB").allCopied());
    EXPECT_FALSE(dir.exists("game/.map0.mul.corvane-Ab12Cd"));

    dir.write("game/.extra.mul.corvane-000000", "half a copy");
    dir.write("game/.art.mul.corvane-zzZZ99", "half a copy");
    EXPECT_TRUE(store().restore().leftAlone.empty());
    EXPECT_FALSE(dir.exists("game/.extra.mul.corvane-000000"));
    EXPECT_FALSE(dir.exists("game/.art.mul.corvane-zzZZ99"));
    for (const char* name : foreign) {
        EXPECT_TRUE(dir.exists(std::string("game/") + name)) << name;
    }
}

// With the store on another file system the originals are kept as copies. An
// original that a Start kept but could not replace is still in place, so a
// restore has nothing to put back and does not take it for a changed file.
TEST_F(GameStoreTest, AnOriginalKeptAsACopyButNeverReplacedIsNotReportedChanged) {
    const std::optional<test::TempDir> otherFileSystem = onAnotherFileSystem(dir);
    if (!otherFileSystem) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    state.BaseDir = otherFileSystem->path() + "/";
    const Tree before = listing(dir, "game");
    dir.makeReadOnly("game/map0.mul");  // shard A cannot replace it
    const Tree readOnly = listing(dir, "game");

    EXPECT_EQ(start("shardA").failed, 1u);
    EXPECT_EQ(store().originalsKept(), 1u);
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 0u);
    EXPECT_EQ(restored.removed, 1u);  // extra.mul
    EXPECT_EQ(listing(dir, "game"), readOnly);
    EXPECT_NE(readOnly, before);
    EXPECT_TRUE(store().entries().empty());
}

TEST_F(GameStoreTest, WithoutRoomNothingIsCopiedAndTheMessageSaysSo) {
    dir.write("shardA/big.mul", std::string(200 << 10, 'b'));
    const Tree before = listing(dir, "game");
    const int result = test::withFullDevice(dir.file("game"), [&] {
        const CopyOutcome outcome = start("shardA");
        const std::string message = copyFailureMessage(outcome, EnglishOwnTexts);
        const bool nothingCopied = dir.entryCount() == 4 &&
                                   !std::filesystem::exists(dir.file("game/big.mul")) &&
                                   std::filesystem::is_empty(dir.file("game"));
        return outcome.noRoom && outcome.failed == 3 && nothingCopied &&
                       message.find("not enough free space") != std::string::npos
                   ? 0
                   : 1;
    });
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow the mount";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listing(dir, "game"), before);
}

}  // namespace
}  // namespace corvane
