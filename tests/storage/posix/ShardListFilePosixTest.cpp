#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/IoError.h"
#include "storage/ShardListFile.h"
#include "support/FileSizeLimit.h"
#include "support/ShardPrinter.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

const std::string Header = "Corvane - Shards version 1\r\n";
const std::string OneShard = Header + "a\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n";

TEST(ShardListFile, ReadFailureKeepsWhatWasReadAndRaises) {
    ShardRegistry registry;
    // A regular file that opens but cannot be read: this process's memory at
    // address 0, which is never mapped.
    EXPECT_THROW(loadShardList("/proc/self/mem", registry), IoError);
    EXPECT_TRUE(registry.empty());
}

// A list behind a descriptor that no path opens, read from where it stands to
// its end; closing it is left to the caller.
TEST(ShardListFile, AnOpenListIsReadFromWhereItStandsAndLeftOpen) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string bytes = "skip|" + OneShard;
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(ends[1]);
    char skipped[5];
    ASSERT_EQ(::read(ends[0], skipped, sizeof skipped), 5);
    const auto file = os::ReadFile::adopt(ends[0], "pipe");

    ShardRegistry registry;
    loadShardList(*file, registry);
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry[0], (ShardType{"a", "e", true, "d", {}}));
    EXPECT_NO_THROW(file->close());
}

TEST(ShardListFile, SaveKeepsThePermissionBitsOfTheReplacedFile) {
    test::TempDir dir;
    dir.write("Shards.zem", OneShard);
    ::chmod(dir.file("Shards.zem").c_str(), 0640);
    saveShardList(dir.file("Shards.zem"), ShardRegistry());
    struct stat info {};
    ::stat(dir.file("Shards.zem").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The file-size limit stops the save part-way, for real: the save raises
// and the previous file is intact, with no new file left beside it.
TEST(ShardListFile, SaveThatFailsPartWayKeepsThePreviousFile) {
    test::TempDir dir;
    dir.write("Shards.zem", OneShard);
    ShardRegistry big;
    for (int i = 0; i < 2000; ++i) {
        big.append(ShardType{"shard " + std::to_string(i), "client.exe", false, "C:\\dir\\",
                             StringList(5, std::string(40, 'f'))});
    }
    {
        test::FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(saveShardList(dir.file("Shards.zem"), big), IoError);
    }
    EXPECT_EQ(dir.read("Shards.zem"), OneShard);
    EXPECT_EQ(dir.entryCount(), 1u);
}

}  // namespace
}  // namespace corvane
