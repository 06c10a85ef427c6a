// --import and --export run as real processes: the shard added or updated
// from archives that other tools made, each refusal with its own status and
// nothing left behind, and a shard exported and imported again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Directories.h"
#include "storage/ShardListFile.h"
#include "support/ProgramRun.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"
#include "support/TestArchives.h"

namespace corvane {
namespace {

using test::ProgramResult;
using test::testArchive;

class ArchiveCommands : public testing::Test {
protected:
    ProgramResult corvane(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--data-dir", dataDir});
        return test::runProgram(CORVANE_PROGRAM, arguments,
                                {{"HOME", dir.path()}, {"PATH", "/usr/bin:/bin"}}, dir.path());
    }
    ShardRegistry shards() const {
        ShardRegistry registry;
        loadShardList(dataDir + "/Shards.zem", registry);
        return registry;
    }
    // Whether an import's temporary folder is there.
    bool unpacking() const {
        for (const std::string& name :
             os::namesIn(dataDir + "/Shards").value_or(std::vector<std::string>{})) {
            if (name.starts_with(".unpacking-")) {
                return true;
            }
        }
        return false;
    }
    // The import folder's entries, its lock file left out.
    std::vector<std::string> importFolder() const {
        std::vector<std::string> names =
            os::namesIn(dataDir + "/Shards").value_or(std::vector<std::string>{});
        std::erase(names, ".import.lock");
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string dataDir = dir.file("data");
};

TEST_F(ArchiveCommands, ImportAddsAShardThatCopiesTheUnpackedFolder) {
    const ProgramResult imported = corvane({"--import", testArchive("alpha.7z")});
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
    EXPECT_EQ(imported.out, "3 files unpacked into " + dataDir +
                                "/Shards/alpha/. 1 of them is in a sub-folder, which a Start "
                                "does not copy.\n");
    const ShardRegistry registry = shards();
    ASSERT_EQ(registry.size(), 1U);
    EXPECT_EQ(registry[0],
              (ShardType{"alpha", "client.exe", true, dataDir + "/Shards/alpha/", {}}));
    EXPECT_EQ(dir.read("data/Shards/alpha/a.mul"), "alpha a");
    // A relative archive is taken from where the program started, not from
    // the data directory; --name and --executable win over the archive's.
    std::filesystem::copy_file(testArchive("flat.zip"), dir.file("flat.zip"));
    const ProgramResult named =
        corvane({"--import", "flat.zip", "--name", "Città", "--executable", "a.mul"});
    EXPECT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_EQ(shards()[1], (ShardType{"Città", "a.mul", true, dataDir + "/Shards/Città/", {}}));
}

TEST_F(ArchiveCommands, ImportSaysWhatItLeftInTheArchive) {
    const ProgramResult imported = corvane({"--import", testArchive("hostile.zip")});
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
    for (const char* line :
         {"7 entries of the archive were not unpacked:\n",
          "../evil.txt (it leads out of the shard's folder)\n",
          "/absolute.txt (an absolute path)\n", "C:/drive.txt (a drive letter)\n",
          "link (a link)\n", "device (a device)\n"}) {
        EXPECT_NE(imported.out.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(dir.exists("evil.txt"));
    EXPECT_FALSE(dir.exists("escape.txt"));
    const ProgramResult described = corvane({"--import", testArchive("bad-description.zip")});
    EXPECT_NE(described.out.find("The archive's description file is not valid and was ignored."),
              std::string::npos);
    EXPECT_EQ(shards()[1].Name, "bad-description");
    const ProgramResult nameless = corvane({"--import", testArchive("nameless.zip")});
    EXPECT_EQ(nameless.exitStatus, 0) << nameless.err;
    EXPECT_NE(nameless.out.find("3 entries of the archive were not unpacked:\n"
                                "[entry 2] (its name is not UTF-8, though the archive says it is)\n"
                                "[entry 3] (it has no name)\n"
                                ". (it has no name)\n"),
              std::string::npos)
        << nameless.out;
    // Past the first thousand, a count for each reason.
    const ProgramResult links = corvane({"--import", testArchive("links.tar")});
    EXPECT_EQ(links.exitStatus, 0) << links.err;
    EXPECT_NE(links.out.find("1004 entries of the archive were not unpacked:\nlink0000 (a link)\n"),
              std::string::npos);
    EXPECT_TRUE(
        links.out.ends_with("link0999 (a link)\nand 3 more entries (a link)\n"
                            "and 1 more entry (a FIFO)\n"))
        << links.out;
}

// What the archive names is printed with its control characters written out:
// an escape sequence does not reach the terminal, a line end forges no line,
// an override does not turn a name around.
TEST_F(ArchiveCommands, NamesFromTheArchiveArePrintedWithTheirControlsWrittenOut) {
    const ProgramResult escapes = corvane({"--import", testArchive("escapes.tar")});
    EXPECT_EQ(escapes.exitStatus, 0) << escapes.err;
    EXPECT_NE(escapes.out.find("\n\\033]0;owned\\a\\033[2Jfifo ("), std::string::npos)
        << escapes.out;
    EXPECT_NE(escapes.out.find("\nlink\\nclient.exe (a file) ("), std::string::npos) << escapes.out;
    const ProgramResult reversed = corvane({"--import", testArchive("reversed.zip")});
    EXPECT_EQ(reversed.exitStatus, 0) << reversed.err;
    EXPECT_NE(reversed.out.find("/Shards/Shard\\342\\200\\256exe.txt/."), std::string::npos)
        << reversed.out;
    EXPECT_EQ(shards()[1].Name, "Shard\u202eexe.txt");  // the name itself is kept
    const ProgramResult taken = corvane({"--import", testArchive("reversed.zip")});
    EXPECT_EQ(taken.exitStatus, 6);
    EXPECT_NE(taken.err.find("a shard named \"Shard\\342\\200\\256exe.txt\" exists"),
              std::string::npos)
        << taken.err;
    for (const ProgramResult* result : {&escapes, &reversed, &taken}) {
        for (const std::string_view raw : {"\x1b", "\x07", "\u202e"}) {
            EXPECT_EQ(result->out.find(raw), std::string::npos);
            EXPECT_EQ(result->err.find(raw), std::string::npos);
        }
    }
}

TEST_F(ArchiveCommands, ImportRefusesWithItsOwnStatusAndWritesNothing) {
    ASSERT_EQ(corvane({"--import", testArchive("alpha.zip")}).exitStatus, 0);
    const std::string list = dir.read("data/Shards.zem");
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--import", testArchive("alpha.tar.gz")}, 6, "a shard named \"alpha\" exists"},
        {{"--import", testArchive("no-executable.zip")}, 7, "--executable"},
        {{"--import", testArchive("encrypted.7z")}, 8, "is encrypted"},
        {{"--import", testArchive("twice.zip")}, 8, "holds two entries named b.txt"},
        {{"--import", testArchive("huge.zip")}, 8, "MB are free in"},
        {{"--import", testArchive("liar.zip")}, 8, "liar.zip"},
        {{"--import", testArchive("damaged-deflated.zip")},
         8,
         "is damaged in its entry a.mul (ZIP bad CRC"},
        {{"--import", testArchive("damaged.tar")},
         8,
         "is damaged after its entry client.exe (Damaged tar archive)"},
        {{"--import", testArchive("damaged.tar.gz")},
         8,
         "is damaged after its entry noise.mul (gzip: incorrect data check)"},
        {{"--import", testArchive("dict-4g.tar.xz")},
         8,
         "MB of memory to be unpacked (its xz compression's dictionary), more than the 33 MB"},
        {{"--import", testArchive("many.zip")}, 8, "holds more than 100000 entries"},
        {{"--import", testArchive("method.zip")},
         8,
         "is packed in a way Corvane does not read (zip compression method 93)"},
        {{"--import", dir.file("missing.zip")}, 8, "Cannot read the archive"},
        {{"--import", testArchive("alpha.zip"), "--name", "Nobody", "--update"},
         2,
         "no shard named \"Nobody\""},
        {{"--name", "x"}, 2, "--name goes with --import"},
        {{"--import", testArchive("alpha.zip"), "--list"}, 2, "one at a time"},
    };
    for (const auto& c : cases) {
        const ProgramResult refused = corvane(c.arguments);
        EXPECT_EQ(refused.exitStatus, c.status) << c.arguments[1] << refused.err;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_EQ(importFolder(), std::vector<std::string>{"alpha"});
        EXPECT_EQ(dir.read("data/Shards.zem"), list);
    }
}

TEST_F(ArchiveCommands, UpdateReplacesTheShardsFolder) {
    ASSERT_EQ(corvane({"--import", testArchive("alpha.zip")}).exitStatus, 0);
    const ProgramResult updated =
        corvane({"--import", testArchive("names.zip"), "--name", "alpha", "--update"});
    EXPECT_EQ(updated.exitStatus, 0) << updated.err;
    EXPECT_NE(updated.out.find("The shard alpha was updated from the archive"), std::string::npos);
    EXPECT_FALSE(dir.exists("data/Shards/alpha/a.mul"));
    EXPECT_EQ(dir.read("data/Shards/alpha/Città.txt"), "cp437");
    // The archive names no program: the shard keeps its own.
    EXPECT_EQ(shards()[0].ExeName, "client.exe");
    ASSERT_EQ(corvane({"--import", testArchive("described.zip"), "--name", "alpha", "--update"})
                  .exitStatus,
              0);
    EXPECT_EQ(shards()[0].ExeName, "game.exe");
    EXPECT_EQ(importFolder(), std::vector<std::string>{"alpha"});
    // A damaged archive leaves the shard as it was, its files and its record.
    const std::string list = dir.read("data/Shards.zem");
    for (const char* damaged :
         {"damaged-stored.zip", "damaged.7z", "damaged.tar", "damaged.tar.gz"}) {
        const ProgramResult refused =
            corvane({"--import", testArchive(damaged), "--name", "alpha", "--update"});
        EXPECT_EQ(refused.exitStatus, 8) << damaged << refused.err;
        EXPECT_NE(refused.err.find("is damaged"), std::string::npos) << refused.err;
        EXPECT_EQ(dir.read("data/Shards.zem"), list);
        EXPECT_EQ(dir.read("data/Shards/alpha/patcher.exe"), "MZ patcher");
        EXPECT_EQ(importFolder(), std::vector<std::string>{"alpha"});
    }
}

// A shard named like the import folder's own names keeps its files through
// the next imports.
TEST_F(ArchiveCommands, AShardNamedLikeTheImportsOwnNamesKeepsItsFiles) {
    for (const char* name : {".unpacking-0000dead", ".previous-alpha", ".import.lock"}) {
        const ProgramResult named = corvane({"--import", testArchive("flat.zip"), "--name", name});
        EXPECT_EQ(named.exitStatus, 0) << named.err;
    }
    // Named so by its description file.
    ASSERT_EQ(corvane({"--import", testArchive("hidden.zip")}).exitStatus, 0);
    ASSERT_EQ(corvane({"--import", testArchive("alpha.zip")}).exitStatus, 0);
    const ShardRegistry registry = shards();
    ASSERT_EQ(registry.size(), 5U);
    EXPECT_EQ(registry[3].Name, ".unpacking-0000beef");
    EXPECT_EQ(registry[0].Dir, dataDir + "/Shards/_unpacking-0000dead/");
    for (const char* folder :
         {"_import.lock", "_previous-alpha", "_unpacking-0000dead", "_unpacking-0000beef"}) {
        EXPECT_EQ(dir.read(std::string("data/Shards/") + folder + "/a.mul"), "alpha a") << folder;
    }
    EXPECT_EQ(importFolder(),
              (std::vector<std::string>{"_import.lock", "_previous-alpha", "_unpacking-0000beef",
                                        "_unpacking-0000dead", "alpha"}));
}

TEST_F(ArchiveCommands, ExportWritesAZipThatImportsBackAsTheShard) {
    ASSERT_EQ(
        corvane({"--import", testArchive("alpha.rar"), "--name", "Città del Sole"}).exitStatus, 0);
    const ProgramResult exported = corvane({"--export", "Città del Sole", "out.zip"});
    EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "The shard Città del Sole was exported to " + dir.file("out.zip") + " (2 files).\n");
    // A second tool reads the archive: unzip -t checks the stored checksum of every entry, so the
    // export cannot pass just because Corvane understands its own output.
    const ProgramResult tested = test::runProgram("/usr/bin/unzip", {"-t", dir.file("out.zip")},
                                                  {{"PATH", "/usr/bin:/bin"}}, dir.path());
    EXPECT_EQ(tested.exitStatus, 0) << tested.out;
    // With the list and the folder gone, all that the next import shows must come from out.zip.
    std::filesystem::remove_all(dataDir);
    // Neither --name nor --executable is given. Without a name inside the archive the shard would
    // be called "out".
    const ProgramResult imported = corvane({"--import", "out.zip"});
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
    EXPECT_EQ(
        shards()[0],
        (ShardType{"Città del Sole", "client.exe", true, dataDir + "/Shards/Città del Sole/", {}}));

    const ProgramResult unknown = corvane({"--export", "Nobody", "x.zip"});
    EXPECT_EQ(unknown.exitStatus, 2);
    // No file can be created in /proc, not even by root, so the export fails whoever runs the
    // tests.
    const ProgramResult unwritable = corvane({"--export", "Città del Sole", "/proc/x.zip"});
    EXPECT_EQ(unwritable.exitStatus, 9);
    EXPECT_NE(unwritable.err.find("Cannot export the shard Città del Sole"), std::string::npos);
    EXPECT_EQ(corvane({"--export", "only-a-name"}).exitStatus, 2);
}

// libarchive is loaded at the first archive, not with the programs: with a
// broken library found first, the list (which the window program gives)
// still works, and an import or an export fails with its own status, names
// the library and writes nothing.
TEST_F(ArchiveCommands, ABrokenLibArchiveFailsOnlyTheArchiveCommands) {
    // Done with the working library, so that there is a shard to list and to export.
    ASSERT_EQ(corvane({"--import", testArchive("alpha.zip")}).exitStatus, 0);
    const std::string list = dir.read("data/Shards.zem");
    const std::string broken = dir.file("broken");
    std::filesystem::create_directory(broken);
    dir.write("broken/" CORVANE_LIBARCHIVE_SONAME, "not a library");
    // The fixture's corvane() with LD_LIBRARY_PATH added, which the loader searches before the
    // system's directories.
    const auto withBrokenLibrary = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data-dir", dataDir});
        return test::runProgram(
            CORVANE_PROGRAM, arguments,
            {{"HOME", dir.path()}, {"PATH", "/usr/bin:/bin"}, {"LD_LIBRARY_PATH", broken}},
            dir.path());
    };

    // Were the library linked in the usual way, the loader would give up before main() and even
    // this would fail.
    const ProgramResult listed = withBrokenLibrary({"--list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "alpha\n");

    const ProgramResult imported =
        withBrokenLibrary({"--import", testArchive("names.zip"), "--name", "beta"});
    EXPECT_EQ(imported.exitStatus, 8);
    EXPECT_NE(imported.err.find(CORVANE_LIBARCHIVE_SONAME), std::string::npos) << imported.err;
    const ProgramResult exported = withBrokenLibrary({"--export", "alpha", "out.zip"});
    EXPECT_EQ(exported.exitStatus, 9);
    EXPECT_NE(exported.err.find(CORVANE_LIBARCHIVE_SONAME), std::string::npos) << exported.err;
    EXPECT_FALSE(dir.exists("out.zip"));
    EXPECT_EQ(importFolder(), std::vector<std::string>{"alpha"});
    EXPECT_EQ(dir.read("data/Shards.zem"), list);
}

// An import killed while it unpacks, or stopped by Ctrl+C, leaves nothing under
// a final name, and the next import cleans up and finishes. The import is
// caught as soon as its temporary folder shows and paused there, so that the
// signal finds it unpacking however fast the machine.
TEST_F(ArchiveCommands, AnImportKilledOrInterruptedLeavesNothingAndTheNextFinishes) {
    const char* make = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    for n in range(8):
        z.writestr("big%d.mul" % n, bytes(8 << 20))
    z.writestr("client.exe", b"MZ")
)";
    const std::string big = dir.file("big.zip");
    ASSERT_EQ(test::runProgram("/usr/bin/env", {"python3", "-c", make, big},
                               {{"PATH", "/usr/bin:/bin"}}, dir.path())
                  .exitStatus,
              0);
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "interrupted");
        test::RunningProgram import(CORVANE_PROGRAM, {"--data-dir", dataDir, "--import", big});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!unpacking() && !import.wait(std::chrono::milliseconds(0)) &&
               std::chrono::steady_clock::now() < until) {
        }
        import.pause();
        ASSERT_TRUE(unpacking()) << "the import was not caught unpacking";
        if (kill) {
            import.kill();
        } else {
            import.interrupt();
            import.resume();
            EXPECT_EQ(import.wait(std::chrono::seconds(20)), 130);
            EXPECT_NE(import.errors().find("The import of " + big + " was cancelled"),
                      std::string::npos)
                << import.errors();
            EXPECT_FALSE(unpacking());
        }
        // Nothing under a final name: only the import's own hidden names.
        for (const std::string& name : importFolder()) {
            EXPECT_TRUE(name.starts_with(".unpacking-")) << name;
        }
        EXPECT_FALSE(dir.exists("data/Shards.zem"));
    }
    // The killed import's folder goes with the next import.
    EXPECT_TRUE(unpacking());
    EXPECT_EQ(corvane({"--import", testArchive("alpha.zip")}).exitStatus, 0);
    EXPECT_FALSE(unpacking());
    EXPECT_EQ(importFolder(), std::vector<std::string>{"alpha"});
}

// A million empty files: the import keeps little of each (it stays under
// 64 MiB resident, as the shard's list of names alone took 330 MB), and
// Ctrl+C stops it between any two entries, while it reads the entries and
// while it makes the files (it went on to the end). The whole import of the
// million (7.5 s, 23 MB here) is left to ./bench: its files take longer to
// make and remove than the rest of the tests.
TEST_F(ArchiveCommands, AMillionEntriesTakeLittleMemoryAndCtrlCStopsThemAnywhere) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's own memory hides the import's; the smaller archives "
                    "cover the same code";
#endif
    const std::string million = testArchive("million.tar.xz");
    // Every entry read and judged; the shard's name taken stops it before a
    // file is made.
    ASSERT_EQ(corvane({"--import", testArchive("flat.zip"), "--name", "million"}).exitStatus, 0);
    const ProgramResult read = corvane({"--import", million, "--executable", "client.exe"});
    EXPECT_EQ(read.exitStatus, 6) << read.err;
    EXPECT_LT(read.peakResidentBytes, std::uint64_t(64) << 20);

    const struct {
        const char* when;
        std::function<bool(const test::RunningProgram&)> caught;
    } stops[] = {
        {"reading", [&](const test::RunningProgram& import) { return import.holdsOpen(million); }},
        {"unpacking", [this](const test::RunningProgram&) { return unpacking(); }},
    };
    const std::string list = dir.read("data/Shards.zem");
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.when);
        test::RunningProgram import(CORVANE_PROGRAM, {"--data-dir", dataDir, "--import", million,
                                                      "--name", "other", "--executable", "c.exe"});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop.caught(import) && !import.wait(std::chrono::milliseconds(0)) &&
               std::chrono::steady_clock::now() < until) {
        }
        import.pause();
        ASSERT_TRUE(stop.caught(import)) << "the import was not caught " << stop.when;
        import.interrupt();
        import.resume();
        EXPECT_EQ(import.wait(std::chrono::seconds(20)), 130) << import.output();
        EXPECT_NE(import.errors().find("was cancelled"), std::string::npos) << import.errors();
        EXPECT_FALSE(unpacking());
        EXPECT_EQ(dir.read("data/Shards.zem"), list);
    }
}

}  // namespace
}  // namespace corvane
