#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/GameStore.h"
#include "core/GameVerify.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class VerifyGameFiles : public testing::Test {
protected:
    // The shard directory is the copy's source, the game directory its target, and the data
    // directory holds the store of originals. The shard begins with AllFiles set and an empty file
    // list, so whatever a test writes into the shard directory belongs to it.
    VerifyGameFiles() {
        for (const char* directory : {"shard", "game", "data"}) {
            dir.makeDirectory(directory);
        }
        state.BaseDir = dir.file("data/");
        state.Config.UODir = dir.file("game/");
        shard = {"Alpha", "client.exe", true, dir.file("shard/"), {}};
    }

    CopyOutcome start() {
        const CurrentDirectoryKeeper keeper;
        return copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    }

    VerifyReport verify(const VerifyProgress& progress = {}) {
        return verifyShardFiles(state, shard, state.Config.UODir.text(), progress);
    }

    // The findings as "name: finding" lines, for a readable comparison.
    std::vector<std::string> findings(const VerifyReport& report) {
        return verifyLines(report, EnglishOwnTexts);
    }

    // Declared first, so it is built before and destroyed after the state and the shard that hold
    // paths into it.
    test::TempDir dir;
    TForm00 state;
    ShardType shard;
};

TEST_F(VerifyGameFiles, FindsEachKindOfWrongGameFileAndNothingElse) {
    for (const char* name :
         {"same.mul", "differs.mul", "shorter.mul", "missing.mul", "folder.mul"}) {
        dir.write(std::string("shard/") + name, "shard bytes");
    }
    ASSERT_TRUE(start().allCopied());
    // As long as "shard bytes", 11 characters each, so only a comparison of contents can tell them
    // apart. The next file differs in size too.
    dir.write("game/differs.mul", "other bytes");
    dir.write("game/shorter.mul", "short");
    fs::remove(dir.file("game/missing.mul"));
    // The copied file has to go before a directory can take its name.
    fs::remove(dir.file("game/folder.mul"));
    dir.makeDirectory("game/folder.mul");
    // The shard has no file of this name, so it must appear neither in the findings nor in the
    // count of 5 checked files.
    dir.write("game/unrelated.cfg", "not the shard's");

    const VerifyReport report = verify();
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.checked, 5u);
    // The findings come sorted by file name, not grouped by kind.
    EXPECT_EQ(findings(report),
              (std::vector<std::string>{"differs: differs.mul", "not a regular file: folder.mul",
                                        "missing: missing.mul", "differs: shorter.mul"}));
    EXPECT_EQ(report.toRepair().size(), 4u);
    EXPECT_EQ(verifySummary(report, "Alpha", EnglishOwnTexts),
              "4 of the 5 files of Alpha are not in the game directory " + dir.file("game/") +
                  " as the shard has them.");
}

TEST_F(VerifyGameFiles, AGameDirectoryAsTheShardHasItIsAllRight) {
    // 3 << 20 is 3,145,728 bytes. The empty file beside it covers the other end: it still counts
    // as one of the 2 files.
    dir.write("shard/a.mul", std::string(3 << 20, 'a'));  // more than one chunk
    dir.write("shard/b.mul", "");
    ASSERT_TRUE(start().allCopied());

    const VerifyReport report = verify();
    EXPECT_TRUE(report.allRight());
    EXPECT_EQ(verifySummary(report, "Alpha", EnglishOwnTexts),
              "The game directory " + dir.file("game/") +
                  " holds all 2 files of Alpha as the shard has them.");
}

// The quick check trusts the record: a game file rewritten in place to the
// same size, its time put back, passes for Corvane's copy. The verify finds
// it and the repair copies it again; the original kept from before the first
// Start stays the one a restore gives back, whether the file was one the
// game had or one the shard added.
TEST_F(VerifyGameFiles, RepairMendsAFileRewrittenInPlaceAndTheRestoreIsExact) {
    dir.write("game/art.mul", "game original");
    dir.write("shard/art.mul", "shard version");
    dir.write("shard/new.mul", "added by shard");
    // In whole seconds, which every system's std::filesystem sets back exactly.
    const auto written =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(dir.file("shard/art.mul")));
    for (const char* name : {"shard/art.mul", "shard/new.mul"}) {
        fs::last_write_time(dir.file(name), written);
    }
    const auto before = fs::last_write_time(dir.file("game/art.mul"));
    ASSERT_TRUE(start().allCopied());
    for (const char* name : {"game/art.mul", "game/new.mul"}) {
        std::ofstream(dir.file(name), std::ios::in | std::ios::out) << "patched";
        fs::last_write_time(dir.file(name), written);
    }
    ASSERT_EQ(start().skipped, 2u) << "the quick check no longer misses it: the test shows nothing";

    const VerifyReport report = verify();
    ASSERT_EQ(findings(report), (std::vector<std::string>{"differs: art.mul", "differs: new.mul"}));
    const RepairOutcome repaired = repairGameFiles(state, report, {});
    EXPECT_TRUE(repaired.complete()) << repaired.copied.firstReason;
    EXPECT_EQ(repaired.copied.total, 2u);
    EXPECT_EQ(dir.read("game/art.mul"), "shard version");
    EXPECT_EQ(dir.read("game/new.mul"), "added by shard");
    EXPECT_TRUE(verify().allRight());
    EXPECT_EQ(start().skipped, 2u);

    const RestoreOutcome restored = GameStore(state.BaseDir, dir.file("game/")).restore();
    EXPECT_TRUE(restored.complete());
    EXPECT_EQ(restored.setAside, 0u);
    EXPECT_EQ(dir.read("game/art.mul"), "game original");
    EXPECT_EQ(fs::last_write_time(dir.file("game/art.mul")), before);
    EXPECT_FALSE(dir.exists("game/new.mul"));
    EXPECT_TRUE(GameStore(state.BaseDir, dir.file("game/")).nothingToRestore());
}

// A game file that the game patched after a Start (its size changed) is
// replaced by a repair, not kept: the original from before the first Start
// is what a restore gives back.
TEST_F(VerifyGameFiles, RepairReplacesAPatchedFileAndKeepsTheFirstOriginal) {
    dir.write("game/map.mul", "game original");
    dir.write("shard/map.mul", "shard version");
    ASSERT_TRUE(start().allCopied());
    dir.write("game/map.mul", "patched by the game, longer");

    const RepairOutcome repaired = repairGameFiles(state, verify(), {});
    EXPECT_TRUE(repaired.complete());
    EXPECT_EQ(dir.read("game/map.mul"), "shard version");
    const RestoreOutcome restored = GameStore(state.BaseDir, dir.file("game/")).restore();
    EXPECT_TRUE(restored.complete());
    EXPECT_EQ(restored.setAside, 0u);
    EXPECT_EQ(dir.read("game/map.mul"), "game original");
}

// Between the window's verify and its repair the store is free. What
// happened to a file meanwhile decides: still as the verify saw it, it is
// mended; by then the shard's copy, it is left alone; changed otherwise, it
// is named and left as it is. Then a restore gives back what the store's
// rules say: the first original, unless a Start in the gap took the
// patched file for the game's newest.
TEST_F(VerifyGameFiles, RepairMendsOnlyWhatIsStillAsTheVerifySawIt) {
    // The shard's file has a time in whole seconds, which every system's
    // std::filesystem sets back exactly.
    const auto written = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
    const auto rewriteInPlace = [&] {
        std::ofstream(dir.file("game/map.mul"), std::ios::in | std::ios::out) << "rewritten";
        fs::last_write_time(dir.file("game/map.mul"), written);
    };
    const auto patch = [this] { dir.write("game/map.mul", "patched, longer"); };
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::function<void()> meanwhile;
        const char* repaired;  // the game file after the repair
        std::size_t copied;
        std::size_t alreadyRight;
        bool changed;
        const char* restored;  // and after a restore
    };
    const std::vector<Case> cases{
        {"nothing", rewriteInPlace, [] {}, "shard version", 1, 0, false, "game original"},
        {"a Start of the shard", patch, [this] { start(); }, "shard version", 0, 1, false,
         "patched, longer"},
        {"the game wrote it again", rewriteInPlace,
         [this] { dir.write("game/map.mul", "written again"); }, "written again", 0, 0, true,
         "written again"},
        {"a restore", rewriteInPlace,
         [this] {
             const RestoreOutcome restored = GameStore(state.BaseDir, dir.file("game/")).restore();
             EXPECT_EQ(restored.putBack, 1u)
                 << restoreMessage(dir.file("game/"), restored, EnglishOwnTexts);
         },
         "game original", 0, 0, true, "game original"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("data"));
        dir.makeDirectory("data");
        dir.write("game/map.mul", "game original");
        dir.write("shard/map.mul", "shard version");
        fs::last_write_time(dir.file("shard/map.mul"), written);
        ASSERT_TRUE(start().allCopied());
        c.damage();
        const VerifyReport report = verify();
        ASSERT_EQ(findings(report), std::vector<std::string>{"differs: map.mul"});

        c.meanwhile();
        const RepairOutcome repaired = repairGameFiles(state, report, {});
        EXPECT_EQ(dir.read("game/map.mul"), c.repaired);
        EXPECT_EQ(repaired.copied.total, c.copied);
        EXPECT_EQ(repaired.alreadyRight, c.alreadyRight);
        EXPECT_EQ(repaired.changed,
                  c.changed ? std::vector<std::string>{"map.mul"} : std::vector<std::string>{});
        EXPECT_EQ(repaired.complete(), !c.changed);

        GameStore(state.BaseDir, dir.file("game/")).restore();
        EXPECT_EQ(dir.read("game/map.mul"), c.restored);
    }
}

TEST_F(VerifyGameFiles, RepairOfAMissingFileAddsItAndARestoreRemovesIt) {
    dir.write("shard/new.mul", "added by the shard");
    ASSERT_TRUE(start().allCopied());
    fs::remove(dir.file("game/new.mul"));

    const RepairOutcome repaired = repairGameFiles(state, verify(), {});
    EXPECT_EQ(repaired.copied.total, 1u);
    EXPECT_EQ(dir.read("game/new.mul"), "added by the shard");
    GameStore(state.BaseDir, dir.file("game/")).restore();
    EXPECT_FALSE(dir.exists("game/new.mul"));
}

TEST_F(VerifyGameFiles, NamesTheShardsOwnMissingFilesAndOriginalsNotAsKept) {
    // Now only the paths in Files belong to the shard, which lets the list name a file that does
    // not exist.
    shard.AllFiles = false;
    for (const char* name : {"gone.mul", "changed.mul"}) {
        dir.write(std::string("game/") + name, "original");
        dir.write(std::string("shard/") + name, "replacement");
        shard.Files.push_back(dir.file(std::string("shard/") + name));
    }
    shard.Files.push_back(dir.file("shard/absent.mul"));
    // The result is not asserted, because absent.mul has no source to copy from.
    start();
    // The store's directory name is not known here, so each directory under Originals is taken. If
    // there were none, the findings below would fail to match.
    for (const auto& store : fs::directory_iterator(dir.file("data/Originals"))) {
        if (store.is_directory()) {
            // fs::remove returns true only if the file existed, so this also proves that the start
            // had kept the original.
            ASSERT_TRUE(fs::remove(store.path() / "Kept" / "gone.mul"));
            std::ofstream(store.path() / "Kept" / "changed.mul", std::ios::app) << " and more";
        }
    }

    const VerifyReport report = verify();
    // The file missing from the shard comes first, with its full path; the originals follow by
    // name.
    EXPECT_EQ(findings(report),
              (std::vector<std::string>{"missing from the shard: " + dir.file("shard/absent.mul"),
                                        "original changed in the store: changed.mul",
                                        "original missing from the store: gone.mul"}));
    // Copying from the shard cannot bring back an original, nor a file that the shard itself
    // lacks.
    EXPECT_TRUE(report.toRepair().empty());
}

// Files compared side by side still tell one progress, from nothing to all.
TEST_F(VerifyGameFiles, TellsTheProgressFromNothingToAll) {
    for (int i = 0; i < 40; ++i) {
        dir.write("shard/f" + std::to_string(i) + ".mul", std::string(100'000, char('a' + i % 26)));
    }
    ASSERT_TRUE(start().allCopied());
    std::vector<std::uint64_t> seen;
    const VerifyReport report = verify([&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 4'000'000u);
        seen.push_back(done);
        return true;
    });
    EXPECT_TRUE(report.allRight());
    EXPECT_EQ(report.checked, 40u);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0u);
    EXPECT_EQ(seen.back(), 4'000'000u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// Large sparse files give the verify something to stop in: one file, which
// is compared on the calling thread, and several, compared side by side.
TEST_F(VerifyGameFiles, StopsWhenTheProgressSaysSo) {
    constexpr std::uintmax_t Size = std::uintmax_t(1) << 30;
    for (const int files : {1, 3}) {
        SCOPED_TRACE(std::to_string(files) + " files");
        fs::remove_all(dir.file("shard"));
        dir.makeDirectory("shard");
        for (int i = 0; i < files; ++i) {
            for (const std::string side : {"shard/", "game/"}) {
                const std::string name = side + "huge" + std::to_string(i) + ".mul";
                dir.write(name, "");
                fs::resize_file(dir.file(name), Size);
            }
        }
        std::vector<std::uint64_t> seen;
        const VerifyReport report = verify([&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, files * Size);
            seen.push_back(done);
            return done == 0;
        });
        EXPECT_TRUE(report.cancelled);
        EXPECT_LT(report.checked, std::size_t(files));
        ASSERT_GE(seen.size(), 2u);
        EXPECT_LT(seen.back(), files * Size);
        EXPECT_EQ(verifySummary(report, "Alpha", EnglishOwnTexts),
                  "The verify of Alpha was cancelled.");
    }
}

TEST_F(VerifyGameFiles, StopsBeforeAnyComparisonWhenTheProgressSaysSoAtOnce) {
    dir.write("shard/a.mul", "shard bytes");
    ASSERT_TRUE(start().allCopied());
    std::vector<std::uint64_t> seen;
    const VerifyReport report = verify([&](std::uint64_t done, std::uint64_t) {
        seen.push_back(done);
        return false;
    });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.checked, 0u);
    EXPECT_EQ(seen, std::vector<std::uint64_t>{0});
}

}  // namespace
}  // namespace corvane
