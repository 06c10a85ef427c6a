#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    dir.write("game/differs.mul", "other bytes");
    dir.write("game/shorter.mul", "short");
    fs::remove(dir.file("game/missing.mul"));
    fs::remove(dir.file("game/folder.mul"));
    dir.makeDirectory("game/folder.mul");
    dir.write("game/unrelated.cfg", "not the shard's");

    const VerifyReport report = verify();
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.checked, 5u);
    EXPECT_EQ(findings(report),
              (std::vector<std::string>{"differs: differs.mul", "not a regular file: folder.mul",
                                        "missing: missing.mul", "differs: shorter.mul"}));
    EXPECT_EQ(report.toRepair().size(), 4u);
    EXPECT_EQ(verifySummary(report, "Alpha", EnglishOwnTexts),
              "4 of the 5 files of Alpha are not in the game directory " + dir.file("game/") +
                  " as the shard has them.");
}

TEST_F(VerifyGameFiles, AGameDirectoryAsTheShardHasItIsAllRight) {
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
// it, the repair copies it again and keeps the rewritten file as the game's
// own, and the record is right again.
TEST_F(VerifyGameFiles, RepairMendsAFileRewrittenInPlaceBehindTheQuickCheck) {
    dir.write("game/art.mul", "game original");
    dir.write("shard/art.mul", "shard version");
    // In whole seconds, which every system's std::filesystem sets back exactly.
    const auto written =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(dir.file("shard/art.mul")));
    fs::last_write_time(dir.file("shard/art.mul"), written);
    ASSERT_TRUE(start().allCopied());
    {
        std::ofstream rewrite(dir.file("game/art.mul"), std::ios::in | std::ios::out);
        rewrite << "patched";
    }
    fs::last_write_time(dir.file("game/art.mul"), written);
    ASSERT_EQ(start().skipped, 1u) << "the quick check no longer misses it: the test shows nothing";

    const VerifyReport report = verify();
    ASSERT_EQ(findings(report), std::vector<std::string>{"differs: art.mul"});
    const CopyOutcome repaired = copyFilesAgain(state, report.gameDir, report.toRepair(), {});
    EXPECT_TRUE(repaired.allCopied()) << repaired.firstReason;
    EXPECT_EQ(dir.read("game/art.mul"), "shard version");
    EXPECT_TRUE(verify().allRight());
    EXPECT_EQ(start().skipped, 1u);

    // The restore gives back what the game last wrote; the first original
    // stays in the store, set aside, so not all is back.
    const RestoreOutcome restored = GameStore(state.BaseDir, dir.file("game/")).restore();
    EXPECT_FALSE(restored.complete());
    EXPECT_EQ(restored.setAside, 1u);
    EXPECT_EQ(dir.read("game/art.mul"), "patchedersion");
}

TEST_F(VerifyGameFiles, RepairOfAMissingFileAddsItAndARestoreRemovesIt) {
    dir.write("shard/new.mul", "added by the shard");
    ASSERT_TRUE(start().allCopied());
    fs::remove(dir.file("game/new.mul"));

    const CopyOutcome repaired =
        copyFilesAgain(state, state.Config.UODir.text(), verify().toRepair(), {});
    EXPECT_EQ(repaired.total, 1u);
    EXPECT_EQ(dir.read("game/new.mul"), "added by the shard");
    GameStore(state.BaseDir, dir.file("game/")).restore();
    EXPECT_FALSE(dir.exists("game/new.mul"));
}

TEST_F(VerifyGameFiles, NamesTheShardsOwnMissingFilesAndOriginalsNotAsKept) {
    shard.AllFiles = false;
    for (const char* name : {"gone.mul", "changed.mul"}) {
        dir.write(std::string("game/") + name, "original");
        dir.write(std::string("shard/") + name, "replacement");
        shard.Files.push_back(dir.file(std::string("shard/") + name));
    }
    shard.Files.push_back(dir.file("shard/absent.mul"));
    start();
    for (const auto& store : fs::directory_iterator(dir.file("data/Originals"))) {
        if (store.is_directory()) {
            ASSERT_TRUE(fs::remove(store.path() / "Kept" / "gone.mul"));
            std::ofstream(store.path() / "Kept" / "changed.mul", std::ios::app) << " and more";
        }
    }

    const VerifyReport report = verify();
    EXPECT_EQ(findings(report),
              (std::vector<std::string>{"missing from the shard: " + dir.file("shard/absent.mul"),
                                        "original changed in the store: changed.mul",
                                        "original missing from the store: gone.mul"}));
    EXPECT_TRUE(report.toRepair().empty());
}

TEST_F(VerifyGameFiles, StopsWhenTheProgressSaysSo) {
    for (char c = 'a'; c <= 'e'; ++c) {
        dir.write(std::string("shard/") + c + ".mul", std::string(1000, c));
    }
    ASSERT_TRUE(start().allCopied());
    std::vector<std::uint64_t> seen;
    const VerifyReport report = verify([&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 5000u);
        seen.push_back(done);
        return done < 2000;
    });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.checked, 1u);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1000, 2000}));
    EXPECT_EQ(verifySummary(report, "Alpha", EnglishOwnTexts),
              "The verify of Alpha was cancelled.");
}

}  // namespace
}  // namespace corvane
