// Paths that the ANSI code page cannot hold, through every service of the
// Win32 layer, and the data files' texts in that code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/Copy.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileLock.h"
#include "platform/FileStatus.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

// "Łukasz": Ł is not in Windows-1252, the ANSI code page of the tests' Wine.
const std::string NotInCodePage = "\xc5\x81ukasz";

TEST(WidePaths, EveryServiceWorksInAFolderTheCodePageCannotHold) {
    ASSERT_EQ(::GetACP(), 1252u);
    test::TempDir parent;
    parent.makeDirectory(NotInCodePage);
    test::TempDir dir(parent.file(NotInCodePage));
    ASSERT_TRUE(directoryExists(dir.path()));

    const std::string before = currentDirectory();
    ASSERT_TRUE(setCurrentDirectory(dir.path()));
    EXPECT_EQ(currentDirectory(), dir.path());
    EXPECT_EQ(canonicalDirectory(dir.path()), path::withTrailingSeparator(dir.path()));
    ASSERT_TRUE(setCurrentDirectory(before));

    // A data file saved there and read back; a new file beside it, then copied.
    ShardRegistry shards;
    ShardType shard;
    shard.Name = "Alpha";
    shards.append(shard);
    saveShardList(dir.file("Shards.zem"), shards);
    ShardRegistry loaded;
    ASSERT_TRUE(loadShardList(dir.file("Shards.zem"), loaded));
    EXPECT_EQ(loaded.size(), 1u);
    dir.write(NotInCodePage + ".mul", "bytes");
    EXPECT_EQ(readAll(dir.file(NotInCodePage + ".mul")), "bytes");
    ASSERT_TRUE(makeDirectory(dir.file("game")));
    CopiedFile copied;
    ASSERT_TRUE(CopyInto(dir.file("game/"))
                    .copy(dir.file(NotInCodePage + ".mul"), NotInCodePage + ".mul", true,
                          ReadOnlyDestination::Refuse, &copied));
    EXPECT_EQ(readAll(dir.file("game/" + NotInCodePage + ".mul")), "bytes");
    EXPECT_EQ(listFiles(dir.file("game")), std::vector<std::string>{NotInCodePage + ".mul"});
    const auto names = namesIn(dir.path());
    ASSERT_TRUE(names);
    EXPECT_NE(std::find(names->begin(), names->end(), NotInCodePage + ".mul"), names->end());
    EXPECT_TRUE(freeSpace(dir.path()).has_value());

    FileLock lock(dir.file("store.lock"), std::chrono::milliseconds(0));
    EXPECT_EQ(lock.state(), FileLock::State::Held);
    EXPECT_TRUE(removeFile(dir.file(NotInCodePage + ".mul")));
    EXPECT_FALSE(dir.exists(NotInCodePage + ".mul"));
}

// Every byte of the ANSI code page comes back as it was, so that a data
// file read and saved unchanged keeps its bytes.
TEST(DataFileText, EveryByteOfTheCodePageComesBack) {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        bytes += char(byte);
    }
    const std::string text = fromDataFileBytes(bytes);
    EXPECT_NE(text, bytes);  // the letters above 127 are UTF-8 in the program
    EXPECT_EQ(toDataFileBytes(text), bytes);
}

TEST(DataFileText, ACharacterTheCodePageCannotHoldIsNoFit) {
    EXPECT_EQ(fromDataFileBytes("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(toDataFileBytes("caf\xc3\xa9"), "caf\xe9");
    EXPECT_EQ(toDataFileBytes("Z:\\" + NotInCodePage + "\\"), std::nullopt);
    // No best-fit letter stands in for it: "L" would name another folder.
    EXPECT_EQ(toDataFileBytesLossy(NotInCodePage), "?ukasz");
    EXPECT_FALSE(fitsDataFile(NotInCodePage));
    EXPECT_TRUE(fitsDataFile("plain \xc3\xa8"));
}

}  // namespace
}  // namespace corvane::os
