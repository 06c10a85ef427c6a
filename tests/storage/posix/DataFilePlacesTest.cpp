// The data files where they are not plain files in a writable directory:
// links, special files, a directory that takes no new files, and what a
// killed save left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/StateHolder.h"
#include "platform/IoError.h"
#include "storage/HelpFile.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"
#include "storage/StaleSaves.h"
#include "support/NonRegularFiles.h"
#include "support/PermissionChecks.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

class DataFiles : public testing::Test {
protected:
    DataFiles() { state.BaseDir = dir.path() + "/"; }

    std::string shardListPath() const { return dir.file("Shards.zem"); }
    void saveAll() {
        ShardRegistry shards;
        shards.append(ShardType{"New", "client.exe", true, "/srv/", {}});
        saveShardList(shardListPath(), shards);
        state.Config.UODir = "/games/";
        WriteConfigFile();
        state.Current.LastShard = "New";
        WriteCurrentFile();
    }

    test::TempDir dir;
    TForm00 state;
};

const char* const SavedFiles[3] = {"Shards.zem", "CV10.cfg", "CV10.cur"};

// Each data file is a link into another directory: a save writes the file
// the link leads to, beside itself, and the link stays.
TEST_F(DataFiles, SaveThroughALinkReplacesItsTargetAndKeepsTheLink) {
    ::mkdir(dir.file("real").c_str(), 0755);
    for (const char* name : SavedFiles) {
        dir.write("real/" + std::string(name), "old");
        ASSERT_EQ(::symlink(("real/" + std::string(name)).c_str(), dir.file(name).c_str()), 0);
    }
    saveAll();
    for (const char* name : SavedFiles) {
        struct stat info {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name << " is no longer a link";
        EXPECT_NE(dir.read("real/" + std::string(name)), "old") << name;
    }
    EXPECT_EQ(dir.entryCount(), 4u);  // the three links and "real"
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("real")),
                            std::filesystem::directory_iterator()),
              3);  // the three files, nothing left beside them
}

// A directory that takes no new files, with writable data files: every save
// rewrites its file in place. The permission bits hold for real, as for a
// user who is not root.
TEST_F(DataFiles, DirectoryThatTakesNoNewFilesIsRewrittenInPlace) {
    for (const char* name : SavedFiles) {
        dir.write(name, std::string(400, 'x'));
    }
    struct stat before {};
    ::stat(shardListPath().c_str(), &before);
    ::chmod(dir.path().c_str(), 0555);
    {
        const test::PermissionChecksEnforced enforced;
        saveAll();
    }
    ::chmod(dir.path().c_str(), 0755);
    struct stat after {};
    ::stat(shardListPath().c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    ShardRegistry loaded;
    ASSERT_TRUE(loadShardList(shardListPath(), loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.begin()->Name, "New");
    EXPECT_EQ(dir.read("CV10.cfg").size(), sizeof(ConfigRecord));
    EXPECT_EQ(dir.read("CV10.cur").size(), sizeof(CurrentRecord));
    EXPECT_EQ(dir.entryCount(), 3u);
}

// Not there and no room for new files: the configuration save raises, the
// current-state save stops silently, as designed for a file that cannot be
// created.
TEST_F(DataFiles, MissingFileInADirectoryThatTakesNoNewFiles) {
    ::chmod(dir.path().c_str(), 0555);
    {
        const test::PermissionChecksEnforced enforced;
        EXPECT_THROW(WriteConfigFile(), IoError);
        EXPECT_NO_THROW(WriteCurrentFile());
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.entryCount(), 0u);
}

// A directory where a data file belongs cannot be saved over: the shard list
// and configuration saves raise, the current-state save stops silently, and
// nothing is left beside it.
TEST_F(DataFiles, DirectoryInThePlaceOfADataFileIsNotReplaced) {
    for (const char* name : SavedFiles) {
        ::mkdir(dir.file(name).c_str(), 0755);
    }
    EXPECT_THROW(saveShardList(shardListPath(), ShardRegistry()), IoError);
    EXPECT_THROW(WriteConfigFile(), IoError);
    EXPECT_NO_THROW(WriteCurrentFile());
    EXPECT_EQ(dir.entryCount(), 3u);
}

// A FIFO, /dev/zero or a directory as any data or help file counts as a
// file that cannot be opened, at once.
class NonRegularDataFile : public DataFiles,
                           public testing::WithParamInterface<const test::NonRegularKind*> {};

TEST_P(NonRegularDataFile, CountsAsAFileThatCannotBeOpened) {
    for (const char* name : {"Shards.zem", "CV10.cfg", "CV10.cur", "enhelp.txt"}) {
        GetParam()->make(dir.file(name));
    }
    const auto started = std::chrono::steady_clock::now();
    ShardRegistry shards;
    EXPECT_FALSE(loadShardList(shardListPath(), shards));
    EXPECT_TRUE(shards.empty());
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::NotOpened);
    state.Current.LastShard = "kept";
    ReadCurrentFile();
    EXPECT_EQ(state.Current.LastShard.view(), "kept");
    bool gotLine = false;
    EXPECT_FALSE(readHelpFile(dir.file("enhelp.txt"), [&](std::string) { gotLine = true; }));
    EXPECT_FALSE(gotLine);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularDataFile,
                         testing::Values(&test::NonRegularKinds[0], &test::NonRegularKinds[1],
                                         &test::NonRegularKinds[2]),
                         [](const auto& info) { return std::string(info.param->name); });

// A killed save leaves its new file beside the data file; the next start
// removes exactly those, also beside the file that a link leads to.
TEST_F(DataFiles, StaleNewFilesOfKilledSavesAreRemovedAndNothingElse) {
    ::mkdir(dir.file("real").c_str(), 0755);
    dir.write("real/CV10.cur", "current");
    ASSERT_EQ(::symlink("real/CV10.cur", dir.file("CV10.cur").c_str()), 0);
    const char* const stale[] = {".Shards.zem.corvane-a1B2c3", ".CV10.cfg.corvane-XYZ789",
                                 "real/.CV10.cur.corvane-000000"};
    const char* const kept[] = {"Shards.zem.backup",
                                ".Shards.zem.corvane-a1B2c",
                                ".Shards.zem.corvane-a1B2c3d",
                                ".Shards.zem.corvane-a1B-c3",
                                ".CV10.cur.corvane-000000",
                                ".enhelp.txt.corvane-a1B2c3",
                                "real/.CV10.cfg.corvane-a1B2c3"};
    for (const char* name : stale) {
        dir.write(name, "partial");
    }
    for (const char* name : kept) {
        dir.write(name, "mine");
    }
    ::mkdir(dir.file(".CV10.cfg.corvane-dir000").c_str(), 0755);
    removeStaleSaves(state.BaseDir);
    for (const char* name : stale) {
        EXPECT_FALSE(dir.exists(name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(dir.exists(name)) << name;
    }
    EXPECT_TRUE(dir.exists(".CV10.cfg.corvane-dir000"));
    EXPECT_EQ(dir.read("real/CV10.cur"), "current");
}

}  // namespace
}  // namespace corvane
