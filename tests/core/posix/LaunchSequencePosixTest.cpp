/*
 * Runs copyShardFiles on real directories and checks what a Start leaves behind: the game
 * directory, the shard's file list, the remembered settings, the gauge's reports and the returned
 * CopyOutcome. The fixture makes empty shard, game and data directories; a test fills them,
 * describes a ShardType and passes it to start. The form's state and the store under the data
 * directory last through a test, so a second Start meets what the first one recorded. The gauge's
 * reports pile up in the same way and are cleared where a test compares a later Start's alone. A
 * parameterized test changes the copy between two Starts, and the last test covers the launch
 * command by itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <utility>

#include "core/LaunchSequence.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "support/HostileNames.h"
#include "support/ShardDirectory.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using Progress = std::vector<std::pair<std::size_t, std::size_t>>;

// directory_iterator gives entries in no set order, so the names are sorted to compare with a
// literal list. The order is by byte value, which is why "A.idx" comes before "b.mul" in the
// expectations.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CopyShardFiles : public testing::Test {
protected:
    // The data directory lies beside the game directory, not in it, so that namesIn on the game
    // directory shows game files and copies but nothing of the store.
    CopyShardFiles() {
        ::mkdir(dir.file("shard").c_str(), 0755);
        ::mkdir(dir.file("game").c_str(), 0755);
        ::mkdir(dir.file("data").c_str(), 0755);
        state.BaseDir = dir.file("data/");
        // The separator at the end matters: launchCommandFor, for one, appends the executable's
        // name to such a path without adding a separator.
        state.Config.UODir = dir.file("game/");
    }

    // Takes the shard by reference because a Start of an all-files shard rewrites its Files. The
    // keeper's scope is the whole call, so it is also destroyed when copyShardFiles throws.
    CopyOutcome start(ShardType& shard, bool closeOnStart = false) {
        const CurrentDirectoryKeeper keeper;
        return copyShardFiles(
            state, shard, state.Config.UODir.text(), closeOnStart,
            [this](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
    }

    test::TempDir dir;
    TForm00 state;
    // Every (done, total) report since the test began or last cleared it; start never clears it.
    Progress progress;
};

TEST_F(CopyShardFiles, AllFilesShardCopiesTheListedFilesAndKeepsTheirBareNames) {
    const std::vector<std::string> listed = test::fillMixedShardDirectory(dir);
    dir.write("game/keep.cfg", "untouched");
    // The true makes this an all-files shard: its directory is listed at Start, and the result
    // replaces the stale entry.
    ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {"stale entry"}};
    const std::string before = os::currentDirectory();

    const CopyOutcome outcome = start(shard, true);
    EXPECT_TRUE(outcome.allCopied()) << outcome.firstFailed << ": " << outcome.firstReason;
    EXPECT_EQ(shard.Files, listed);
    EXPECT_EQ(namesIn(dir.file("game")),
              (std::vector<std::string>{"A.idx", "b.mul", "keep.cfg", "ro.dat"}));
    EXPECT_EQ(dir.read("game/b.mul"), "new b");
    EXPECT_EQ(dir.read("game/A.idx"), "new a");
    EXPECT_EQ(dir.read("game/ro.dat"), "read-only");
    EXPECT_EQ(dir.read("game/keep.cfg"), "untouched");
    // Three files give four reports, as the gauge is first set to 0 of 3 before a file is done.
    EXPECT_EQ(progress, (Progress{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(state.Current.LastShard.view(), "Alpha");
    EXPECT_TRUE(state.Current.closeOnStart());
    EXPECT_EQ(os::currentDirectory(), before);
}

// A file whose name no line of the shard list can hold is left out of the
// listing and counted as failed; what the listing keeps loads back as saved.
// A name that the list holds but the store's record does not (a control
// character) is listed, but not copied: a restore could not account for it.
TEST_F(CopyShardFiles, NamesTheListCannotHoldAreLeftOutAndTheListLoadsBackAsSaved) {
    std::vector<std::string> names = test::UnfitNames;
    names.insert(names.end(), {std::string(ShardTerminator), test::LoneLineFeed, "plain.mul"});
    for (const std::string& name : names) {
        dir.write("shard/" + name, "x");
    }
    ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {}};
    const CopyOutcome outcome = start(shard);

    EXPECT_EQ(shard.Files, (StringList{test::LoneLineFeed, "plain.mul"}));
    // Five files are in the shard directory: three that the list cannot hold and the two listed
    // above. Failed is 4 because the line feed name, though listed, is refused at the copy.
    EXPECT_EQ(outcome.total, 5u);
    EXPECT_EQ(outcome.failed, 4u);
    EXPECT_TRUE(outcome.firstNameUnfit);
    EXPECT_EQ(outcome.firstFailed, dir.file("shard/") + std::string(ShardTerminator));
    // The gauge runs over the listed files only, so it ends at 2 of 2 while the outcome's total is
    // 5.
    EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{2, 2}));
    EXPECT_EQ(namesIn(dir.file("game")), (std::vector<std::string>{"plain.mul"}));

    // In the Start above, a name unfit for the list was the first failure. Here the line feed name
    // is the sole entry, so its own reason becomes the first one and can be checked.
    ShardType onlyTheLineFeed{"Beta", "client.exe", false, "", {dir.file("shard/lone\nfeed")}};
    const CopyOutcome refused = start(onlyTheLineFeed);
    EXPECT_EQ(refused.failed, 1u);
    EXPECT_TRUE(refused.firstNameNotRecordable);
    EXPECT_NE(copyFailureMessage(refused, EnglishOwnTexts)
                  .find("the record of the game's original files cannot hold its name"),
              std::string::npos);

    ShardRegistry registry;
    registry.append(shard);
    registry.append({"Beta", "b.exe", false, "", {"/b/one"}});
    EXPECT_TRUE(test::sameShards(test::reloaded(registry, dir.file("Shards.zem")), registry));
}

TEST_F(CopyShardFiles, SecondStartListsTheDirectoryAgain) {
    dir.write("shard/one", "1");
    ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {}};
    start(shard);
    dir.write("shard/two", "2");
    // The new text also has another size (9 bytes, not 1), so the second Start cannot take the
    // file for one already in place.
    dir.write("shard/one", "1 changed");
    start(shard);
    EXPECT_EQ(shard.Files, (StringList{"one", "two"}));
    EXPECT_EQ(dir.read("game/one"), "1 changed");
    EXPECT_EQ(dir.read("game/two"), "2");
}

TEST_F(CopyShardFiles, HandPickedShardCopiesItsFullPathsUnderTheirFileNames) {
    ::mkdir(dir.file("elsewhere").c_str(), 0755);
    const StringList files{dir.write("shard/map0.mul", "map"),
                           dir.write("elsewhere/art.mul", "art")};
    // With false the entries are full paths, used as they are. The directory given here is never
    // made: listing it would raise an error, as it does for an all-files shard.
    ShardType shard{"Beta", "uo.exe", false, dir.file("unused/"), files};

    const CopyOutcome outcome = start(shard);
    EXPECT_TRUE(outcome.allCopied());
    EXPECT_EQ(shard.Files, files);
    EXPECT_EQ(namesIn(dir.file("game")), (std::vector<std::string>{"art.mul", "map0.mul"}));
    EXPECT_EQ(dir.read("game/art.mul"), "art");
    EXPECT_FALSE(state.Current.closeOnStart());
}

TEST_F(CopyShardFiles, EmptyListCopiesNothingAndStillReports) {
    ShardType shard{"Empty", "client.exe", true, dir.file("shard/"), {}};
    EXPECT_EQ(start(shard).total, 0u);
    EXPECT_EQ(progress, (Progress{{0, 0}}));
}

TEST_F(CopyShardFiles, MissingDirectoryRaisesAfterRememberingTheShard) {
    dir.write("game/b.mul", "old");
    // The 200-character name is longer than what LastShard keeps, so the check below expects its
    // first 150 characters.
    ShardType shard{std::string(200, 'n'), "client.exe", true, dir.file("gone/"), {"b.mul"}};
    const std::string before = os::currentDirectory();
    try {
        start(shard, true);
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), dir.file("gone/"));
    }
    // The shard and the close setting are stored before the directory is listed, so they survive
    // the error. The file list, the gauge and the game directory are as they were.
    EXPECT_EQ(state.Current.LastShard.view(), std::string(150, 'n'));
    EXPECT_TRUE(state.Current.closeOnStart());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(shard.Files, StringList{"b.mul"});
    EXPECT_EQ(dir.read("game/b.mul"), "old");
    EXPECT_EQ(os::currentDirectory(), before);
}

TEST_F(CopyShardFiles, FailedCopiesAreCountedAndTheLoopGoesOn) {
    const std::string missing = dir.file("shard/missing.mul");
    const std::string present = dir.write("shard/present.mul", "p");
    const std::string alsoMissing = dir.file("shard/gone.mul");
    ShardType shard{"Gamma", "client.exe", false, "", {missing, present, alsoMissing}};

    const CopyOutcome outcome = start(shard);
    EXPECT_EQ(outcome.failed, 2u);
    EXPECT_EQ(outcome.total, 3u);
    EXPECT_EQ(outcome.firstFailed, missing);
    EXPECT_EQ(outcome.firstReason, "No such file or directory");
    EXPECT_EQ(dir.read("game/present.mul"), "p");
    EXPECT_EQ(progress.back(), std::make_pair(std::size_t(3), std::size_t(3)));
}

// Files copied side by side: the gauge still advances in list order, the
// first failure reported is the first in the list, and a second Start finds
// every file in place.
TEST_F(CopyShardFiles, ManyFilesEndInListOrder) {
    constexpr std::size_t Count = 600;
    StringList files;
    for (std::size_t i = 0; i < Count; ++i) {
        const std::string name = "shard/f" + std::to_string(i) + ".mul";
        // Entries 7 and 500 get a path but no file, so 598 of the 600 can be copied. Each file
        // holds its own path as its text, which would expose bytes that end up under another
        // file's name.
        files.push_back(i == 7 || i == 500 ? dir.file(name) : dir.write(name, name));
    }
    ShardType shard{"Many", "client.exe", false, "", files};

    const CopyOutcome outcome = start(shard);
    EXPECT_EQ(outcome.failed, 2u);
    EXPECT_EQ(outcome.firstFailed, files[7]);
    // One report for the start and one per entry, failed ones included, make 601. The assertion
    // ends the test before the loop could index past a shorter list.
    ASSERT_EQ(progress.size(), Count + 1);
    for (std::size_t i = 0; i <= Count; ++i) {
        EXPECT_EQ(progress[i], std::make_pair(i, Count)) << i;
    }
    for (std::size_t i = 0; i < Count; ++i) {
        if (i != 7 && i != 500) {
            const std::string name = "f" + std::to_string(i) + ".mul";
            ASSERT_EQ(dir.read("game/" + name), "shard/" + name);
        }
    }
    EXPECT_EQ(namesIn(dir.file("game")).size(), Count - 2);

    progress.clear();
    const CopyOutcome again = start(shard);
    EXPECT_EQ(again.skipped, Count - 2);
    EXPECT_EQ(again.failed, 2u);
}

// A name that comes more than once is written each time, in list order:
// the last file of that name is what the game directory holds.
TEST_F(CopyShardFiles, ANameThatComesTwiceEndsWithTheLastFileOfThatName) {
    ::mkdir(dir.file("other").c_str(), 0755);
    StringList files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(dir.write("shard/f" + std::to_string(i) + ".mul", "first"));
    }
    // f3.mul is now both the 4th and the 51st entry. Files copied side by side must still leave
    // the later one in place.
    files.push_back(dir.write("other/f3.mul", "last"));
    ShardType shard{"Twice", "client.exe", false, "", files};

    EXPECT_TRUE(start(shard).allCopied());
    EXPECT_EQ(dir.read("game/f3.mul"), "last");
    EXPECT_EQ(dir.read("game/f4.mul"), "first");
}

// How the game directory's copy of "a.mul" differs from the shard's before a
// second Start, and whether that Start must copy it again.
struct QuickCheckCase {
    // Becomes the end of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Run between the two Starts. A plain function pointer suffices because the lambdas capture
    // nothing.
    void (*change)(const test::TempDir& dir);
    bool copied;
};

// UTIME_OMIT leaves the access time alone. The function returns void because ASSERT_EQ needs that;
// a failure leaves this helper but not the calling test.
void setModified(const std::string& path, std::time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// lstat gives the inode of a link itself, not of its target. A missing file gives 0, so a copy
// made where none was also counts as a changed inode.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class QuickCheck : public CopyShardFiles, public testing::WithParamInterface<QuickCheckCase> {};

TEST_P(QuickCheck, SecondStartCopiesOnlyWhatIsNotInPlace) {
    dir.write("shard/a.mul", "new a");
    ::chmod(dir.file("shard/a.mul").c_str(), 0640);
    // Set after the write, which would otherwise move the time again.
    setModified(dir.file("shard/a.mul"), 1'600'000'000, 500);
    ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {}};
    ASSERT_TRUE(start(shard).allCopied());
    GetParam().change(dir);
    const ino_t before = inodeOf(dir.file("game/a.mul"));
    // Drops the first Start's two reports, so that the comparison at the end sees the second
    // Start's alone.
    progress.clear();

    const CopyOutcome outcome = start(shard);
    EXPECT_TRUE(outcome.allCopied()) << outcome.firstReason;
    EXPECT_EQ(outcome.skipped, GetParam().copied ? 0u : 1u);
    // Checks both ways: a skipped file keeps its inode, and a copied one must be a new file, not
    // the old one overwritten in place.
    EXPECT_EQ(inodeOf(dir.file("game/a.mul")) != before, GetParam().copied);
    EXPECT_EQ(dir.read("game/a.mul"), "new a");
    struct stat copy {};
    ASSERT_EQ(::stat(dir.file("game/a.mul").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.st_mtim.tv_sec, 1'600'000'000);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 500);
    // The gauge advances for a skipped file too.
    EXPECT_EQ(progress, (Progress{{0, 1}, {1, 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickCheck,
    testing::Values(
        QuickCheckCase{"Unchanged", [](const test::TempDir&) {}, false},
        QuickCheckCase{"SameSizeOtherTime",
                       [](const test::TempDir& dir) {
                           // "old a" has the five bytes of "new a" and gets the same permissions,
                           // so the time alone tells them apart, by one nanosecond (501 against
                           // 500).
                           dir.write("game/a.mul", "old a");
                           ::chmod(dir.file("game/a.mul").c_str(), 0640);
                           setModified(dir.file("game/a.mul"), 1'600'000'000, 501);
                       },
                       true},
        QuickCheckCase{
            "OtherPermissions",
            [](const test::TempDir& dir) { ::chmod(dir.file("game/a.mul").c_str(), 0644); }, true},
        QuickCheckCase{"MissingDestination",
                       [](const test::TempDir& dir) { ::unlink(dir.file("game/a.mul").c_str()); },
                       true},
        QuickCheckCase{"LinkToAnEqualFile",
                       [](const test::TempDir& dir) {
                           ::unlink(dir.file("game/a.mul").c_str());
                           ::symlink(dir.file("shard/a.mul").c_str(),
                                     dir.file("game/a.mul").c_str());
                       },
                       true}),
    [](const testing::TestParamInfo<QuickCheckCase>& info) { return info.param.name; });

// Whether a file is in place is the store's to tell, so a damaged manifest
// stops every Start before anything is written, and says which file it is.
TEST_F(CopyShardFiles, ADamagedManifestStopsTheStartBeforeAnythingIsWritten) {
    dir.write("shard/a.mul", "a");
    ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {}};
    ASSERT_TRUE(start(shard).allCopied());
    std::string manifest;
    // The store's directory name is not fixed here, so the manifest is searched for by its file
    // name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("data"))) {
        if (entry.path().filename() == "manifest") {
            manifest = entry.path().string();
        }
    }
    ASSERT_FALSE(manifest.empty());
    // Five bytes, not none: an emptied manifest counts as gone and a Start goes on, while a cut
    // one is damaged.
    std::filesystem::resize_file(manifest, 5);

    // Makes a copy due, so that the old "a" still in the game directory shows that the Start
    // stopped before writing.
    dir.write("shard/a.mul", "changed");
    try {
        start(shard);
        ADD_FAILURE() << "a Start over a damaged manifest went ahead";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find(manifest), std::string::npos) << error.what();
    }
    EXPECT_EQ(dir.read("game/a.mul"), "a");
    EXPECT_EQ(std::filesystem::file_size(manifest), 5u);
}

// The two parts are joined as they stand: the directory must bring its own separator, and an empty
// executable name leaves the directory alone.
TEST(LaunchCommand, IsTheGameDirectoryFollowedByTheExecutable) {
    ShardType shard{"A", "client.exe", true, "", {}};
    EXPECT_EQ(launchCommandFor("/games/uo/", shard), "/games/uo/client.exe");
    shard.ExeName.clear();
    EXPECT_EQ(launchCommandFor("/games/uo/", shard), "/games/uo/");
}

}  // namespace
}  // namespace corvane
