// Exporting a shard to a zip: what it holds, read back by Corvane's own
// reader and (on Linux) by unzip, bsdtar and Python's zipfile; and that a
// failed or cancelled export leaves the zip's place as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "archive/ShardExport.h"
#include "platform/Directories.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include "support/ProgramRun.h"
#endif

namespace corvane::archive {
namespace {

// Every file of the zip at `path`, name to contents, read by Corvane's reader.
std::map<std::string, std::string> readBack(const std::string& path) {
    ArchiveReader reader(path);
    std::map<std::string, std::string> files;
    ArchiveEntry entry;
    while (reader.next(entry)) {
        std::string data;
        char block[4096];
        // A read of 0 bytes ends the entry. Only `got` bytes are appended because the last block
        // is usually short: with full blocks, the 100000 bytes of client.exe are 24 times 4096 and
        // then 1696.
        while (const std::size_t got = reader.read(block, sizeof block)) {
            data.append(block, got);
        }
        files[entry.name] = data;
    }
    return files;
}

// Each test gets a fresh shard folder with three files at its top and one in a subfolder, which an
// export of the folder leaves out.
class Export : public testing::Test {
protected:
    Export() {
        dir.makeDirectory("shard");
        dir.write("shard/a.mul", "alpha a");
        dir.write("shard/Città.mul", "città");
        dir.write("shard/client.exe", std::string(100000, 'z'));
        dir.makeDirectory("shard/sub");
        dir.write("shard/sub/deep.mul", "deep");
    }
    ShardType folderShard() const {
        // The flag chooses the source of the files: true takes them from the folder, whose path
        // ends with its separator, and false from the list at the end.
        return {"Città del Sole", "client.exe", true, dir.file("shard/"), {}};
    }

    // Kept apart from `data`, so that lock files do not count among the names a test lists here.
    test::TempDir dir;
    test::TempDir data;  // the data directory, which holds the folders' locks
};

TEST_F(Export, WritesTheFolderFilesAtTheTopWithTheDescription) {
    const ExportOutcome outcome =
        exportShard(data.path(), folderShard(), {}, dir.file("out.zip"), {});
    // The zip has four entries, but the description that the export adds is not counted, and
    // sub/deep.mul is not taken.
    EXPECT_EQ(outcome.files, 3U);
    const auto files = readBack(dir.file("out.zip"));
    const std::map<std::string, std::string> expected = {
        {"a.mul", "alpha a"},
        {"Città.mul", "città"},
        {"client.exe", std::string(100000, 'z')},
        {"corvane-shard.txt",
         "Corvane shard 1\r\nname=Città del Sole\r\nexecutable=client.exe\r\n"},
    };
    EXPECT_EQ(files, expected);
    // Deflated: the repeated bytes take far less room.
    EXPECT_LT(std::filesystem::file_size(dir.file("out.zip")), 5000U);
}

TEST_F(Export, ImportsBackAsTheSameShard) {
    exportShard(data.path(), folderShard(), {}, dir.file("out.zip"), {});
    const PreparedImport prepared = prepareImport(dir.file("out.zip"));
    EXPECT_EQ(prepared.name, "Città del Sole");
    EXPECT_EQ(prepared.executable, "client.exe");
    // The import leaves the description out of its count as well, so both sides agree on 3.
    EXPECT_EQ(prepared.plan.files, 3U);
    EXPECT_FALSE(prepared.plan.descriptionBad);
}

TEST_F(Export, TakesHandPickedFilesUnderTheNamesAStartGivesThem) {
    dir.makeDirectory("other");
    dir.write("other/a.mul", "the later a");
    // Two of the picked files are called a.mul. Folders are dropped from the names, so they meet
    // in one place and the later in the list wins.
    const ShardType picked{
        "Picked",
        "a.exe",
        false,
        "",
        {dir.file("shard/a.mul"), dir.file("shard/sub/deep.mul"), dir.file("other/a.mul")}};
    exportShard(data.path(), picked, {}, dir.file("picked.zip"), {});
    const auto files = readBack(dir.file("picked.zip"));
    // Three picked files become two entries, and the description makes three.
    EXPECT_EQ(files.size(), 3U);
    EXPECT_EQ(files.at("a.mul"), "the later a");
    EXPECT_EQ(files.at("deep.mul"), "deep");
}

TEST_F(Export, LeavesThePreviousZipWhenItFailsOrIsCancelled) {
    dir.write("out.zip", "the previous zip");
    const ShardType missing{
        "Missing", "a.exe", false, "", {dir.file("shard/a.mul"), dir.file("shard/gone.mul")}};
    // The file that is not there comes after one that is, so the list looks good at its start.
    EXPECT_THROW(exportShard(data.path(), missing, {}, dir.file("out.zip"), {}), ExportProblem);
    try {
        // The callback lets the export go on while nothing is done and stops it at the first
        // progress, so the cancel comes in the middle of the work.
        exportShard(data.path(), folderShard(), {}, dir.file("out.zip"),
                    [](std::uint64_t done, std::uint64_t) { return done == 0; });
        // Without this, an export that ignored the callback would end normally and skip the check
        // of the kind.
        ADD_FAILURE() << "not cancelled";
    } catch (const ExportProblem& problem) {
        EXPECT_EQ(problem.kind(), ExportProblem::Kind::Cancelled);
    }
    // The shard's own file has the name of the description, and a zip cannot hold both under it,
    // so the export is refused.
    dir.write("shard/corvane-shard.txt", "a file of the shard's own");
    EXPECT_THROW(exportShard(data.path(), folderShard(), {}, dir.file("out.zip"), {}),
                 ExportProblem);
    // Checked once after all three failures: any of them that touched the zip would show here.
    EXPECT_EQ(dir.read("out.zip"), "the previous zip");
    // No new file was left beside it.
    EXPECT_EQ(os::namesIn(dir.path())->size(), 2U);  // shard and out.zip
}

#ifndef _WIN32
TEST_F(Export, IsReadByOtherToolsWithUtf8NamesAndTimesKept) {
    // The first time, of last access, is left alone; the second is the modification time. It is an
    // even number of seconds, so the zip's two-second steps can hold it exactly.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1715949000, 0}};
    ::utimensat(AT_FDCWD, dir.file("shard/Città.mul").c_str(), times, 0);
    ::chmod(dir.file("shard/client.exe").c_str(), 0755);
    exportShard(data.path(), folderShard(), {}, dir.file("out.zip"), {});
    // The programs get this environment: a UTF-8 locale, so that "Città.mul" is printed as it is
    // compared, and a PATH where env finds python3.
    const std::map<std::string, std::string> environment{{"PATH", "/usr/bin:/bin"},
                                                         {"LANG", "C.UTF-8"}};
    const test::ProgramResult unzip =
        test::runProgram("/usr/bin/unzip", {"-t", dir.file("out.zip")}, environment, dir.path());
    EXPECT_EQ(unzip.exitStatus, 0) << unzip.out << unzip.err;
    EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos);
    const test::ProgramResult bsdtar =
        test::runProgram("/usr/bin/bsdtar", {"-tf", dir.file("out.zip")}, environment, dir.path());
    EXPECT_EQ(bsdtar.exitStatus, 0) << bsdtar.err;
    // The order counts too. It is not plain byte order, where the capital "C" (0x43) would come
    // before "a" (0x61).
    EXPECT_EQ(bsdtar.out, "a.mul\nCittà.mul\nclient.exe\ncorvane-shard.txt\n");
    // Python's zipfile: the UTF-8 flag on the name that needs it, deflate,
    // the time (in the zip's own two-second local time and in the Unix
    // extra field), the execute bits.
    const char* check = R"(
import sys, zipfile, struct
z = zipfile.ZipFile(sys.argv[1])
i = z.getinfo("Città.mul")
assert i.flag_bits & 0x800, "no UTF-8 flag"
assert i.compress_type == zipfile.ZIP_DEFLATED, "not deflated"
assert b"UT" in i.extra, "no Unix time"
at = i.extra.index(b"UT")
assert struct.unpack("<i", i.extra[at + 5:at + 9])[0] == 1715949000, "another time"
assert (z.getinfo("client.exe").external_attr >> 16) & 0o111, "not executable"
assert not (z.getinfo("a.mul").external_attr >> 16) & 0o111, "executable"
print("ok")
)";
    // The script finds the time five bytes after the start of "UT": two for that tag, two for the
    // field's size and one for its flags.
    const test::ProgramResult python = test::runProgram(
        "/usr/bin/env", {"python3", "-c", check, dir.file("out.zip")}, environment, dir.path());
    // "ok" is printed after the last assert, so a failed one leaves the output empty and its
    // message in `err`.
    EXPECT_EQ(python.out, "ok\n") << python.err;
}
#endif

}  // namespace
}  // namespace corvane::archive
