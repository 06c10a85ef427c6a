/*
 * Checks the text format of the shard list in both directions, loadShardList filling a
 * ShardRegistry from a file and saveShardList writing one out. The file has a header line, then
 * for each shard its name, executable, flag and directory on lines of their own, followed by file
 * entries up to a terminator line. A table of cases fixes what loading makes of whole, cut-off and
 * oddly ended files. The tests after it cover the saved bytes, round trips between the two
 * functions, and saves that must fail without harming the old file.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/IoError.h"
#include "storage/ShardListFile.h"
#include "support/ShardPrinter.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

const std::string Header = "Corvane - Shards version 1\r\n";

ShardType shard(std::string name, std::string exe, bool allFiles, std::string dir,
                StringList files = {}) {
    return {std::move(name), std::move(exe), allFiles, std::move(dir), std::move(files)};
}

// Copies the shards into a vector in the registry's order, so that a test can compare them with a
// plain list.
std::vector<ShardType> shardsOf(const ShardRegistry& registry) {
    return {registry.begin(), registry.end()};
}

std::vector<ShardType> load(std::string_view bytes) {
    test::TempDir dir;
    ShardRegistry registry;
    // Loading succeeds for each file that can be opened, even an empty or cut-off one; damage
    // shows only in the shards that come out.
    EXPECT_TRUE(loadShardList(dir.write("Shards.zem", bytes), registry));
    return shardsOf(registry);
}

struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<ShardType> shards;
};

class ShardListLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(ShardListLoading, ReadsTheDesignedRecords) {
    EXPECT_EQ(load(GetParam().bytes), GetParam().shards);
}

// The round-trip test expects a save to reproduce this text byte for byte, so it must keep to what
// a save writes: CR LF ends, a flag of 1 or 0, a terminator after each shard, and empty lines for
// beta's empty directory and empty file entry.
const std::string TwoShards = Header +
                              "Alpha\r\nclient.exe\r\n1\r\nC:\\alpha\\\r\nmap.mul\r\n"
                              "[ZEM FINESHARD]\r\n"
                              "beta\r\nuo.exe\r\n0\r\n\r\nC:\\b\\x.mul\r\n\r\nC:\\b\\y.mul\r\n"
                              "[ZEM FINESHARD]\r\n";

// The first line is skipped whatever it says, and the next four are taken by position, even a
// terminator. Without a header, "A" is lost, "e" becomes the name, "1" the executable, "d" a flag
// that is not "1" and so false, and the terminator the directory. Lines missing at the end of the
// data leave their fields empty or false. Blank lines alone make no shard, but with a terminator
// after them they do. LF does not end a line, so a file with LF only is one long header.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShardListLoading,
    testing::Values(
        LoadCase{"EmptyFile", "", {}}, LoadCase{"HeaderOnlyWithLineEnd", Header, {}},
        LoadCase{"HeaderOnlyWithoutLineEnd", "Corvane - Shards version 1", {}},
        LoadCase{"TwoShards",
                 TwoShards,
                 {shard("Alpha", "client.exe", true, "C:\\alpha\\", {"map.mul"}),
                  shard("beta", "uo.exe", false, "", {"C:\\b\\x.mul", "", "C:\\b\\y.mul"})}},
        LoadCase{"AnyHeaderIsSkipped",
                 "whatever\r\nA\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n",
                 {shard("A", "e", true, "d")}},
        LoadCase{"NoHeaderLosesTheFirstLine",
                 "A\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n",
                 {shard("e", "1", false, "[ZEM FINESHARD]")}},
        LoadCase{"CrOnlyLineEnds",
                 "H\rA\re\r1\rd\rf\r[ZEM FINESHARD]\r",
                 {shard("A", "e", true, "d", {"f"})}},
        LoadCase{"LfOnlyFileIsOneLine", "H\nA\ne\n1\nd\n[ZEM FINESHARD]\n", {}},
        LoadCase{
            "FlagLinesOtherThanOne",
            Header + "a\r\ne\r\n01\r\nd\r\n[ZEM FINESHARD]\r\n" +
                "b\r\ne\r\ntrue\r\nd\r\n[ZEM FINESHARD]\r\n" +
                "c\r\ne\r\n 1\r\nd\r\n[ZEM FINESHARD]\r\n" +
                "d\r\ne\r\n1 \r\nd\r\n[ZEM FINESHARD]\r\n" +
                "e\r\ne\r\n\r\nd\r\n[ZEM FINESHARD]\r\n",
            {shard("a", "e", false, "d"), shard("b", "e", false, "d"), shard("c", "e", false, "d"),
             shard("d", "e", false, "d"), shard("e", "e", false, "d")}},
        LoadCase{"TerminatorIsExact",
                 Header + "a\r\ne\r\n0\r\nd\r\n[zem fineshard]\r\n[ZEM FINESHARD] \r\n"
                          "[ZEM FINESHARD]\r\n",
                 {shard("a", "e", false, "d", {"[zem fineshard]", "[ZEM FINESHARD] "})}},
        LoadCase{"CtrlZInTheMiddleCutsTheShard",
                 Header + "a\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\nb\r\nex\x1a"
                          "e\r\n1\r\n",
                 {shard("a", "e", true, "d"), shard("b", "ex", false, "")}},
        LoadCase{"BlockCutOffInItsFilesKeepsThem",
                 Header + "a\r\ne\r\n0\r\nd\r\nf1\r\nf2",
                 {shard("a", "e", false, "d", {"f1", "f2"})}},
        LoadCase{"BlockCutOffAfterItsName", Header + "a\r\n", {shard("a", "", false, "")}},
        LoadCase{"BlankLinesAfterTheLastShardAreNoShard",
                 Header + "a\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n\r\n\r\n",
                 {shard("a", "e", true, "d")}},
        LoadCase{"EmptyBlockWithTerminatorIsAShard",
                 Header + "\r\n\r\n\r\n\r\n[ZEM FINESHARD]\r\n",
                 {shard("", "", false, "")}},
        LoadCase{"DuplicatesAndLoneLf",
                 Header + "a\nb\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n" +
                     "a\nb\r\ne\r\n1\r\nd\r\n[ZEM FINESHARD]\r\n",
                 {shard("a\nb", "e", true, "d"), shard("a\nb", "e", true, "d")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShardListFile, MissingFileLoadsNothingAndCreatesNothing) {
    test::TempDir dir;
    ShardRegistry registry;
    EXPECT_FALSE(loadShardList(dir.file("Shards.zem"), registry));
    EXPECT_TRUE(registry.empty());
    EXPECT_FALSE(dir.exists("Shards.zem"));
}

TEST(ShardListFile, LoadThenSaveReproducesAProgramWrittenFile) {
    test::TempDir dir;
    ShardRegistry registry;
    ASSERT_TRUE(loadShardList(dir.write("Shards.zem", TwoShards), registry));
    // Saved under a second name, so that the bytes compared below cannot be those the test wrote
    // itself.
    saveShardList(dir.file("Copy.zem"), registry);
    EXPECT_EQ(dir.read("Copy.zem"), TwoShards);
}

TEST(ShardListFile, SavesTheDesignedBytes) {
    test::TempDir dir;
    ShardRegistry registry;
    saveShardList(dir.file("Shards.zem"), registry);
    EXPECT_EQ(dir.read("Shards.zem"), Header);

    // Files are written whatever AllFiles says.
    registry.append(shard("n", "", true, "D\\", {"x", "[ZEM FINESHARD]", "y"}));
    // On the reload below, the middle entry closes shard "n" after "x". Then "y" is read as the
    // name of a new shard, and the real terminator, standing second, as its executable; the data
    // ends there, which leaves the flag false and the directory empty.
    saveShardList(dir.file("Shards.zem"), registry);
    EXPECT_EQ(dir.read("Shards.zem"),
              Header + "n\r\n\r\n1\r\nD\\\r\nx\r\n[ZEM FINESHARD]\r\ny\r\n[ZEM FINESHARD]\r\n");
    // A file entry equal to the terminator ends the list early on the next load.
    EXPECT_EQ(load(dir.read("Shards.zem")),
              (std::vector<ShardType>{shard("n", "", true, "D\\", {"x"}),
                                      shard("y", "[ZEM FINESHARD]", false, "")}));
}

TEST(ShardListFile, SaveReplacesTheFileAndLeavesNothingBeside) {
    test::TempDir dir;
    // The old text is 45 bytes and the header 28, so writing over it without cutting the file
    // would leave a tail that the comparison finds.
    dir.write("Shards.zem", "old content that is longer than the new one\r\n");
    saveShardList(dir.file("Shards.zem"), ShardRegistry());
    EXPECT_EQ(dir.read("Shards.zem"), Header);
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(ShardListFile, ReadOnlyFileIsNotReplaced) {
    test::TempDir dir;
    dir.write("Shards.zem", TwoShards);
    dir.makeReadOnly("Shards.zem");
    // On POSIX systems a rename may replace a read-only file, since the directory's permissions
    // decide, so a save that works by renaming has to look at the file itself to refuse.
    EXPECT_THROW(saveShardList(dir.file("Shards.zem"), ShardRegistry()), IoError);
    EXPECT_EQ(dir.read("Shards.zem"), TwoShards);
}

TEST(ShardListFile, MissingDirectoryRaises) {
    test::TempDir dir;
    EXPECT_THROW(saveShardList(dir.file("gone/Shards.zem"), ShardRegistry()), IoError);
}

// Random bytes, biased towards the characters that matter to the format: the
// loader never crashes or hangs, and saving what it loaded loads back to the
// same registry.
TEST(ShardListFile, AnyBytesLoadAndSaveBackToTheSameRegistry) {
    // A fixed seed makes the round number in a failure message enough to find the same bytes
    // again.
    std::mt19937 random(20261216);
    // The literal is split after \x1a because the 0 that follows is a hex digit and would be read
    // as part of the escape.
    const std::string alphabet = std::string(
                                     "\r\n\x1a"
                                     "01 aZ") +
                                 "[ZEM FINESHARD]";
    test::TempDir dir;
    for (int round = 0; round < 500; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& byte : bytes) {
            // About one byte in four can have any value; the others come from the alphabet, so
            // that line ends and Ctrl-Z turn up often.
            byte = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        }
        if (round % 5 == 0) {
            // Each fifth round starts with a header and the four fixed lines of a shard, so the
            // random bytes begin in its file list rather than in the header.
            bytes = Header + "x\r\ne\r\n1\r\nd\r\n" + bytes;
        }
        ShardRegistry loaded;
        ASSERT_TRUE(loadShardList(dir.write("Shards.zem", bytes), loaded));
        saveShardList(dir.file("Shards.zem"), loaded);
        ShardRegistry reloaded;
        ASSERT_TRUE(loadShardList(dir.file("Shards.zem"), reloaded));
        // The registries are compared and not the bytes, which may rightly differ: a save writes
        // the standard header, CR LF ends and a terminator even for a shard that was cut off. The
        // round trip holds because loaded fields contain no CR or Ctrl-Z and no loaded file entry
        // equals the terminator.
        ASSERT_EQ(shardsOf(reloaded), shardsOf(loaded)) << "round " << round;
    }
}

}  // namespace
}  // namespace corvane
