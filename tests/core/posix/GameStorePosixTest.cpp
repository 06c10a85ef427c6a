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
#include "platform/IoError.h"
#include "support/FullDevice.h"
#include "support/GameTree.h"
#include "support/QuietFork.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

// A temporary directory on another file system than `dir`, where the machine
// has one: the tmpfs at /dev/shm, or /var/tmp's disk when `dir` is on that
// tmpfs already.
std::optional<test::TempDir> onAnotherFileSystem(const test::TempDir& dir) {
    struct stat here {};
    if (::stat(dir.path().c_str(), &here) != 0) {
        return std::nullopt;
    }
    for (const char* parent : {"/dev/shm", "/var/tmp"}) {
        struct stat there {};
        if (::stat(parent, &there) == 0 && there.st_dev != here.st_dev &&
            ::access(parent, W_OK) == 0) {
            return std::optional<test::TempDir>(std::in_place, parent);
        }
    }
    return std::nullopt;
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
        test::writeFile(dir.file("game/map0.mul"), "the game's map", 0644, 1'500'000'000);
        test::writeFile(dir.file("game/art.mul"), "the game's art", 0600, 1'500'000'100);
        test::writeFile(dir.file("game/client.cfg"), "settings", 0644, 1'500'000'200);
        // Shard A replaces the map and adds a file; shard B replaces the map
        // and the art.
        test::writeFile(dir.file("shardA/map0.mul"), "shard A's map", 0644, 1'600'000'000);
        test::writeFile(dir.file("shardA/extra.mul"), "shard A's extra", 0640, 1'600'000'100);
        test::writeFile(dir.file("shardB/map0.mul"), "shard B's longer map", 0644, 1'700'000'000);
        test::writeFile(dir.file("shardB/art.mul"), "shard B's art", 0444, 1'700'000'100);
    }

    CopyOutcome start(const char* shardDirectory) {
        const CurrentDirectoryKeeper keeper;
        ShardType shard{shardDirectory, "client.exe", true, dir.file(shardDirectory) + "/", {}};
        return copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    }

    GameStore store() const { return GameStore(state.BaseDir, state.Config.UODir.str()); }

    // The data directory beside the game directory, and one on another file
    // system where the machine has one.
    std::vector<std::string> dataDirectoriesOnBothFileSystems() const {
        std::vector<std::string> directories{dir.file("data/")};
        if (secondFileSystem) {
            directories.push_back(secondFileSystem->path() + "/");
        }
        return directories;
    }

    // The entries of the data directory's "Originals" with the extension
    // `extension`: the stores' directories (""), their lock files (".lock").
    std::vector<std::string> storeEntries(const char* extension) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("data/Originals"))) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // The store's directory for the game directory (there is one store).
    std::string storeDirectory() const { return storeEntries("").at(0) + "/"; }

    test::TempDir dir;
    TForm00 state;
    const std::optional<test::TempDir> secondFileSystem = onAnotherFileSystem(dir);
};

TEST_F(GameStoreTest, OriginalsKeptAcrossTwoShardsAreRestoredToTheExactEarlierTree) {
    const test::Tree before = test::listing(dir.file("game"));
    ASSERT_TRUE(start("shardA").allCopied());
    ASSERT_TRUE(start("shardB").allCopied());
    EXPECT_EQ(dir.read("game/map0.mul"), "shard B's longer map");
    EXPECT_EQ(dir.read("game/extra.mul"), "shard A's extra");

    {
        const GameStore kept = store();
        EXPECT_EQ(kept.originalsKept(), 2u);  // map0.mul and art.mul, once each
        EXPECT_EQ(kept.filesAdded(), 1u);     // extra.mul
    }

    // A second Start of the same shard skips everything and keeps nothing new.
    EXPECT_EQ(start("shardB").skipped, 2u);
    EXPECT_EQ(store().entries().size(), 3u);

    const RestoreOutcome restored = store().restore();
    EXPECT_EQ(restored.putBack, 2u);
    EXPECT_EQ(restored.removed, 1u);
    EXPECT_TRUE(restored.leftAlone.empty());
    EXPECT_EQ(test::listing(dir.file("game")), before);
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(store().restore().nothingToDo());
}

TEST_F(GameStoreTest, AFileChangedSinceItWasWrittenIsLeftAloneWithItsOriginalKept) {
    ASSERT_TRUE(start("shardA").allCopied());
    test::writeFile(dir.file("game/map0.mul"), "patched by the game", 0644, 1'800'000'000);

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
    const test::Tree before = test::listing(dir.file("game"));
    ASSERT_TRUE(start("shardA").allCopied());
    ::chmod(dir.file("game/map0.mul").c_str(), 0444);  // read-only: shard B cannot replace it
    EXPECT_EQ(start("shardB").failed, 1u);
    EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");

    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 2u);
    EXPECT_EQ(test::listing(dir.file("game")), before);
}

TEST_F(GameStoreTest, ARestoreKilledAtAnyPointFinishesWhenRunAgain) {
    for (int i = 0; i < 60; ++i) {
        dir.write("shardA/many" + std::to_string(i), std::string(100, 'x'));
        dir.write("game/many" + std::to_string(i), "original " + std::to_string(i));
    }
    const test::Tree before = test::listing(dir.file("game"));
    for (const useconds_t delay : {0u, 200u, 500u, 1000u, 2000u, 4000u, 8000u}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(start("shardA").allCopied());
        const pid_t child = test::forkWhenOthersSleep();
        if (child == 0) {
            store().restore();
            ::_exit(0);
        }
        ::usleep(delay);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(store().restore().leftAlone.empty());
        EXPECT_EQ(test::listing(dir.file("game")), before);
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
    const test::Tree before = test::listing(dir.file("game"));
    // A Start in a child process, killed after `delay` if one is given;
    // returns how long the child lived.
    const auto startKilledAfter = [&](std::optional<std::chrono::microseconds> delay) {
        const pid_t child = test::forkWhenOthersSleep();
        if (child == 0) {
            start("shardA");
            ::_exit(0);
        }
        const auto forked = std::chrono::steady_clock::now();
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
    ASSERT_EQ(test::listing(dir.file("game")), before);
    for (int step = 0; step < 10; ++step) {
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole * step / 10);
        SCOPED_TRACE(delay.count());
        startKilledAfter(delay);
        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(test::listing(dir.file("game")), before);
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
    const test::Tree before = test::listing(dir.file("game"));

    for (const std::string& dataDirectory : dataDirectoriesOnBothFileSystems()) {
        SCOPED_TRACE(dataDirectory);
        state.BaseDir = dataDirectory;
        ASSERT_TRUE(start("shardA").allCopied());
        EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");
        EXPECT_EQ(dir.read("elsewhere/map.mul"), "a map shared with another install");

        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(restored.putBack, 1u);
        EXPECT_EQ(test::listing(dir.file("game")), before);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("game/map0.mul")));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("game/map0.mul")), "../elsewhere/map.mul");
    }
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
        GTEST_SKIP() << "no second file system at /dev/shm or /var/tmp";
    }
    state.BaseDir = otherFileSystem->path() + "/";
    const test::Tree before = test::listing(dir.file("game"));
    dir.makeReadOnly("game/map0.mul");  // shard A cannot replace it
    const test::Tree readOnly = test::listing(dir.file("game"));

    EXPECT_EQ(start("shardA").failed, 1u);
    EXPECT_EQ(store().originalsKept(), 1u);
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 0u);
    EXPECT_EQ(restored.removed, 1u);  // extra.mul
    EXPECT_EQ(test::listing(dir.file("game")), readOnly);
    EXPECT_NE(readOnly, before);
    EXPECT_TRUE(store().entries().empty());
}

TEST_F(GameStoreTest, WithoutRoomNothingIsCopiedAndTheMessageSaysSo) {
    dir.write("shardA/big.mul", std::string(200 << 10, 'b'));
    const test::Tree before = test::listing(dir.file("game"));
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
    EXPECT_EQ(test::listing(dir.file("game")), before);
}

// Where the game directory takes no new files, the copy goes over a game
// file in place: its original must be a real copy, not a link to the same
// bytes that the copy then overwrites.
TEST_F(GameStoreTest, AGameDirectoryThatTakesNoNewFilesKeepsRealCopiesOfItsOriginals) {
    const test::Tree before = test::listing(dir.file("game"));
    ::chmod(dir.file("game").c_str(), 0555);
    const CopyOutcome outcome = start("shardA");
    EXPECT_EQ(outcome.failed, 1u);  // extra.mul cannot be made
    EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");
    EXPECT_EQ(dir.read(storeDirectory().substr(dir.path().size() + 1) + "Kept/map0.mul"),
              "the game's map");

    const RestoreOutcome restored = store().restore();
    ::chmod(dir.file("game").c_str(), 0755);
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(restored.putBack, 1u);
    EXPECT_EQ(test::listing(dir.file("game")), before);
}

// A restore that stopped after putting an original back but before saving
// its manifest leaves the original in the game directory, still recorded,
// with no kept copy: the next Start keeps it before replacing it.
TEST_F(GameStoreTest, ARestoreThatStoppedMidwayLosesNothingToTheNextStart) {
    const test::Tree before = test::listing(dir.file("game"));
    ASSERT_TRUE(start("shardA").allCopied());
    ASSERT_EQ(
        ::rename((storeDirectory() + "Kept/map0.mul").c_str(), dir.file("game/map0.mul").c_str()),
        0);

    ASSERT_TRUE(start("shardB").allCopied());
    EXPECT_EQ(dir.read("game/map0.mul"), "shard B's longer map");
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(test::listing(dir.file("game")), before);
}

// With its manifest gone (deleted, or emptied by a sync), a store's kept
// files are still the originals: a Start keeps them and keeps the game files
// that nothing explains aside, and a restore gives every original back.
// The files that Corvane added are no longer known as its own and stay.
TEST_F(GameStoreTest, AMissingOrEmptyManifestLosesNoOriginal) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "emptied");
        const test::Tree before = test::listing(dir.file("game"));
        ASSERT_TRUE(start("shardA").allCopied());
        const std::string manifest = storeDirectory() + "manifest";
        if (deleted) {
            std::filesystem::remove(manifest);
        } else {
            std::filesystem::resize_file(manifest, 0);
        }

        const CopyOutcome second = start("shardB");
        ASSERT_TRUE(second.allCopied());
        EXPECT_EQ(second.setAside, 1u);  // shard A's map0.mul
        EXPECT_NE(startReport(second, EnglishOwnTexts).find(second.asideDirectory),
                  std::string::npos);
        EXPECT_FALSE(store().nothingToRestore());

        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(restored.setAside, 1u);
        test::Tree withoutAdded = test::listing(dir.file("game"));
        EXPECT_EQ(dir.read("game/extra.mul"), "shard A's extra");
        withoutAdded.erase("extra.mul");
        EXPECT_EQ(withoutAdded, before);
        EXPECT_NE(restoreMessage("g", restored, EnglishOwnTexts).find(restored.asideDirectory),
                  std::string::npos);
        std::filesystem::remove(dir.file("game/extra.mul"));
        std::filesystem::remove_all(dir.file("data/Originals"));
    }
}

// A first Start killed after it linked originals into its store but before
// it saved the manifest: the restore has something to do, and clears them.
TEST_F(GameStoreTest, KeptLinksOfAFirstStartKilledBeforeItsManifestAreCleanedUp) {
    const test::Tree before = test::listing(dir.file("game"));
    // A Start and a restore leave the store's directories, empty.
    ASSERT_TRUE(start("shardA").allCopied());
    ASSERT_TRUE(store().restore().leftAlone.empty());
    ASSERT_EQ(
        ::link(dir.file("game/map0.mul").c_str(), (storeDirectory() + "Kept/map0.mul").c_str()), 0);

    EXPECT_FALSE(store().nothingToRestore());
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty());
    EXPECT_TRUE(std::filesystem::is_empty(storeDirectory() + "Kept"));
    EXPECT_EQ(test::listing(dir.file("game")), before);
    EXPECT_TRUE(store().nothingToRestore());
}

// Two shards whose files have the same name, size and modification time
// (archives that give every file one time, two files written in one clock
// step) still each get their own bytes into the game directory.
TEST_F(GameStoreTest, FilesOfEqualSizeAndTimeFromAnotherShardAreCopied) {
    for (const char* shard : {"shardC", "shardD"}) {
        ::mkdir(dir.file(shard).c_str(), 0755);
        test::writeFile(dir.file(std::string(shard) + "/map.mul"), std::string("map ") + shard[5],
                        0644, 1'650'000'000);
    }
    for (const char* shard : {"shardC", "shardD", "shardC"}) {
        ASSERT_TRUE(start(shard).allCopied());
        EXPECT_EQ(dir.read("game/map.mul"), std::string("map ") + shard[5]) << shard;
    }
    EXPECT_EQ(start("shardC").skipped, 1u);
}

// A file that the game's patcher changed after Corvane wrote it is the
// game's newest original: the next Start keeps it, whether or not a restore
// left it alone in between, and a restore gives back the game as patched.
TEST_F(GameStoreTest, AFileThePatcherChangedIsKeptAsTheNewestOriginal) {
    for (const bool restoredBetween : {false, true}) {
        SCOPED_TRACE(restoredBetween ? "a restore between" : "no restore between");
        ASSERT_TRUE(start("shardA").allCopied());
        test::writeFile(dir.file("game/map0.mul"), "patched map", 0644, 1'800'000'000);
        const test::Tree patched = test::listing(dir.file("game"));
        if (restoredBetween) {
            EXPECT_EQ(store().restore().leftAlone.size(), 1u);
        }
        ASSERT_TRUE(start("shardB").allCopied());
        EXPECT_EQ(dir.read("game/map0.mul"), "shard B's longer map");

        const RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(dir.read("game/map0.mul"), "patched map");
        EXPECT_EQ(test::listing(dir.file("game")).at("map0.mul"), patched.at("map0.mul"));
        EXPECT_EQ(dir.read("game/art.mul"), "the game's art");
        EXPECT_FALSE(dir.exists("game/extra.mul"));
        // The older original is kept aside, not deleted.
        EXPECT_EQ(restored.setAside, 1u);
        test::writeFile(dir.file("game/map0.mul"), "the game's map", 0644, 1'500'000'000);
        std::filesystem::remove_all(dir.file("data/Originals"));
    }
}

// Every spelling of the game directory (redundant separators, a link to it)
// reaches the one store, so a restore through any of them gives all back.
TEST_F(GameStoreTest, EverySpellingOfTheGameDirectoryUsesOneStore) {
    const test::Tree before = test::listing(dir.file("game"));
    ASSERT_EQ(::symlink(dir.file("game").c_str(), dir.file("link").c_str()), 0);
    state.Config.UODir = dir.file("game/");
    ASSERT_TRUE(start("shardA").allCopied());
    state.Config.UODir = dir.path() + "//game//";
    ASSERT_TRUE(start("shardB").allCopied());
    state.Config.UODir = dir.file("link/");
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(test::listing(dir.file("game")), before);
    EXPECT_EQ(storeEntries("").size(), 1u);
    EXPECT_EQ(storeEntries(".lock").size(), 1u);  // one lock for every spelling
}

// A shard's read-only file makes a read-only copy; Corvane may still replace
// that copy, its own and unchanged, by another shard's file and by the
// original, also with the store on another file system. One that the player
// made read-only since is protected as designed.
TEST_F(GameStoreTest, ACopyOfAReadOnlySourceCanBeReplacedByCorvane) {
    const test::Tree before = test::listing(dir.file("game"));
    ::mkdir(dir.file("shardC").c_str(), 0755);
    test::writeFile(dir.file("shardC/art.mul"), "shard C's art", 0644, 1'750'000'000);
    for (const std::string& dataDirectory : dataDirectoriesOnBothFileSystems()) {
        SCOPED_TRACE(dataDirectory);
        state.BaseDir = dataDirectory;
        ASSERT_TRUE(start("shardB").allCopied());  // art.mul becomes read-only
        ASSERT_TRUE(start("shardC").allCopied()) << start("shardC").firstReason;
        EXPECT_EQ(dir.read("game/art.mul"), "shard C's art");
        ASSERT_TRUE(start("shardB").allCopied());
        RestoreOutcome restored = store().restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        EXPECT_EQ(test::listing(dir.file("game")), before);
    }
    ASSERT_TRUE(start("shardA").allCopied());
    ::chmod(dir.file("game/map0.mul").c_str(), 0444);
    EXPECT_EQ(start("shardB").failed, 1u);
    EXPECT_EQ(dir.read("game/map0.mul"), "shard A's map");
}

// The manifest comes from the data directory, which players copy and sync:
// one that names anything but a file directly in the game directory, or
// names a file twice, or records another game directory, is damaged. It is
// reported with its path, and nothing is written, removed or replaced.
TEST_F(GameStoreTest, ADamagedManifestIsReportedAndNothingIsTouched) {
    ASSERT_TRUE(start("shardA").allCopied());
    const std::string manifest = storeDirectory() + "manifest";
    const std::string gameDir = std::filesystem::canonical(dir.file("game")).string() + "/";
    const std::string header =
        "Corvane originals 2\n" + std::to_string(gameDir.size()) + " " + gameDir + "\n";
    dir.write("victim", "outside the game directory");
    std::filesystem::create_directories(storeDirectory() + "Kept/sub");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"parent", header + "A 9 ../victim\n"},
        {"separator", header + "A 5 sub/x\n"},
        {"backslash", header + "A 5 sub\\x\n"},
        {"dot", header + "A 1 .\n"},
        {"dot dot", header + "K 2 ..\n"},
        {"empty", header + "A 0 \n"},
        {"control byte", header + "A 3 a\x1b"
                                  "b\n"},
        {"twice", header + "A 8 map0.mul\nK 8 map0.mul\n"},
        {"another game directory", "Corvane originals 2\n5 /tmp/\nA 8 map0.mul\n"},
        {"unknown header", "Corvane originals 9\n" + header.substr(20)},
        {"cut short", header + "K 8 map0.mul W 1 2"},
        {"first version, parent",
         "Corvane originals 1\n" + header.substr(20) + "A 26 1500000000000000000 9 ../victim\n"},
    };
    const test::Tree game = test::listing(dir.file("game"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(manifest.substr(dir.path().size() + 1), c.bytes);
        try {
            store().restore();
            ADD_FAILURE() << "a damaged manifest was taken";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(manifest), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos);
        }
        EXPECT_THROW(start("shardB"), IoError);
        EXPECT_EQ(dir.read("victim"), "outside the game directory");
        EXPECT_EQ(test::listing(dir.file("game")), game);
        EXPECT_EQ(dir.read(manifest.substr(dir.path().size() + 1)), c.bytes);
    }
}

// The manifest is replaced whole or not at all: where the store's directory
// takes no new file, a Start copies nothing and says why, rather than
// truncating the manifest and rewriting it in place.
TEST_F(GameStoreTest, TheManifestIsNeverRewrittenInPlace) {
    ASSERT_TRUE(start("shardA").allCopied());
    const std::string manifest = storeDirectory() + "manifest";
    const std::string saved = dir.read(manifest.substr(dir.path().size() + 1));
    const test::Tree game = test::listing(dir.file("game"));
    ::chmod(storeDirectory().c_str(), 0555);
    EXPECT_THROW(start("shardB"), IoError);
    ::chmod(storeDirectory().c_str(), 0755);
    EXPECT_EQ(test::listing(dir.file("game")), game);
    EXPECT_EQ(dir.read(manifest.substr(dir.path().size() + 1)), saved);
}

// A manifest of the first version (size and time of what Corvane wrote, no
// source) still loads: its files are copied once, then skipped, and a
// restore gives every original back.
TEST_F(GameStoreTest, AFirstVersionManifestLoadsAndItsFilesAreCopiedOnce) {
    const test::Tree before = test::listing(dir.file("game"));
    ASSERT_TRUE(start("shardA").allCopied());
    const std::string manifest = storeDirectory() + "manifest";
    const std::string gameDir = dir.file("game/");
    dir.write(manifest.substr(dir.path().size() + 1),
              "Corvane originals 1\n" + std::to_string(gameDir.size()) + " " + gameDir +
                  "\nK 13 1600000000000000123 8 map0.mul\nA 15 1600000100000000123 9 extra.mul\n");
    EXPECT_EQ(start("shardA").skipped, 0u);
    EXPECT_EQ(start("shardA").skipped, 2u);
    const RestoreOutcome restored = store().restore();
    EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
    EXPECT_EQ(test::listing(dir.file("game")), before);
}

// A restore onto a game file system that filled up since the Start removes
// the added files before it puts the originals back (copies, here, from
// the store on another file system), so that they find room.
TEST_F(GameStoreTest, ARestoreRemovesAddedFilesBeforeItPutsOriginalsBack) {
    test::writeFile(dir.file("shardA/map0.mul"), std::string(4 << 10, 'a'), 0644, 1'600'000'000);
    test::writeFile(dir.file("shardA/zz.mul"), std::string(16 << 10, 'z'), 0644, 1'600'000'000);
    const int result = test::withFullDevice(dir.file("game"), [&] {
        test::writeFile(dir.file("game/map0.mul"), std::string(20 << 10, 'o'), 0644, 1'500'000'000);
        const test::Tree before = test::listing(dir.file("game"));
        if (!start("shardA").allCopied()) {
            return 2;
        }
        // The game wrote a log since: 8 KiB are left.
        dir.write("game/log.txt", std::string((64 - 28 - 8) << 10, 'l'));
        const RestoreOutcome restored = store().restore();
        std::filesystem::remove(dir.file("game/log.txt"));
        return restored.leftAlone.empty() && test::listing(dir.file("game")) == before ? 0 : 1;
    });
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow the mount";
    }
    EXPECT_EQ(result, 0);
}

// The room a Start needs is what the file system allocates for the files,
// not their sizes: many small files need a block each.
TEST_F(GameStoreTest, NoRoomCountsTheBlocksTheFilesTake) {
    for (int i = 0; i < 300; ++i) {
        dir.write("shardA/small" + std::to_string(i), std::string(100, 's'));
    }
    const int result = test::withFullDevice(
        dir.file("game"),
        [&] {
            const CopyOutcome outcome = start("shardA");
            return outcome.noRoom && std::filesystem::is_empty(dir.file("game")) ? 0 : 1;
        },
        "1m");
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow the mount";
    }
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace corvane
