// Importing archives that other tools made: each format unpacked from inside
// its top folder, hostile entries left in the archive and named, names in
// CP437 and UTF-8, refusals before anything is written, and the import
// folder left clean whatever happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "archive/ArchiveDemands.h"
#include "archive/ShardImport.h"
#include "archive/WorkingNames.h"
#include "core/LockWait.h"
#include "platform/Directories.h"
#include "support/TempDir.h"
#include "support/TestArchives.h"

namespace corvane::archive {
namespace {

using test::testArchive;

using Skipped = std::vector<std::pair<std::string, SkipReason>>;

// The entries a plan leaves in the archive, with the reasons.
Skipped skippedOf(const ImportPlan& plan) {
    // Pairs of name and reason can be compared and printed by the test macros without an operator
    // for SkippedEntry. The plan's order is kept, so the tests check that as well.
    Skipped skipped;
    for (const SkippedEntry& entry : plan.skipped) {
        skipped.emplace_back(entry.name, entry.reason);
    }
    return skipped;
}

// The file at the UTF-8 path `path`, as the import names its files on every
// system.
std::string contents(const std::string& path) {
    // The path is built from char8_t text because a plain char string would be taken in the
    // system's code page on Windows, where "Città.txt" would then name another file.
    std::ifstream in(std::filesystem::path(
                         std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size())),
                     std::ios::binary);
    // A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch
    // with the expected text.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Import : public testing::Test {
protected:
    // What the import folder holds, besides its lock file.
    std::vector<std::string> importFolder() const {
        std::vector<std::string> names =
            os::namesIn(data.file("Shards")).value_or(std::vector<std::string>{});
        std::erase(names, ".import.lock");
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string shardFile(const std::string& folder, const std::string& name) const {
        return contents(data.file("Shards/" + folder + "/" + name));
    }
    // Imports `archive` as the folder `folder`, as both fronts do.
    PreparedImport importAs(const std::string& archive, const std::string& folder) {
        const ImportArea area(data.path());
        PreparedImport prepared = prepareImport(testArchive(archive));
        unpackArchive(area, prepared, {})->placeAs(folder, [](ShardRegistry&) {});
        return prepared;
    }
    // The problem that importing `archive` ends with.
    ImportProblem::Kind problemOf(const std::string& archive) {
        try {
            importAs(archive, "x");
        } catch (const ImportProblem& problem) {
            return problem.kind();
        }
        ADD_FAILURE() << archive << " was imported";
        return ImportProblem::Kind::Failed;
    }

    // A new directory for every test, as the fixture is built anew each time.
    test::TempDir data;
};

TEST_F(Import, EachFormatIsUnpackedFromInsideItsTopFolder) {
    for (const char* archive :
         {"alpha.zip", "alpha.7z", "alpha.tar.gz", "alpha.tar.xz", "alpha.rar", "flat.zip"}) {
        // Names the archive in the message of any check that fails in this round.
        SCOPED_TRACE(archive);
        const PreparedImport prepared = importAs(archive, "Alpha");
        // None of these archives gives a name of its own, so the name comes from the file:
        // alpha.tar.gz gives "alpha", and flat.zip gives "flat" although the folder is called
        // Alpha.
        EXPECT_EQ(prepared.name, archiveBaseName(archive));
        EXPECT_EQ(prepared.executable, "client.exe");
        EXPECT_EQ(prepared.plan.files, 3U);
        // The file sub/deep.mul is part of the three files above and is counted here once more.
        EXPECT_EQ(prepared.plan.filesInSubfolders, 1U);
        EXPECT_TRUE(prepared.plan.skipped.empty());
        EXPECT_EQ(shardFile("Alpha", "client.exe"), "MZ alpha client");
        EXPECT_EQ(shardFile("Alpha", "a.mul"), "alpha a");
        EXPECT_EQ(shardFile("Alpha", "sub/deep.mul"), "deep");
        EXPECT_EQ(importFolder(), std::vector<std::string>{"Alpha"});
        // Without this the next archive would replace an existing folder instead of making a new
        // one.
        std::filesystem::remove_all(data.file("Shards/Alpha"));
    }
    // The suffix is known in any letter case and .TAR.GZ goes as a whole, while the dot inside the
    // name stays.
    EXPECT_EQ(archiveBaseName("/x/Shard.Name.TAR.GZ"), "Shard.Name");
    EXPECT_EQ(archiveBaseName("/x/plain"), "plain");
}

TEST_F(Import, KeepsModificationTimesAndExecuteBits) {
    importAs("alpha.zip", "Alpha");
    const auto status = os::fileStatus(data.file("Shards/Alpha/client.exe"), os::Links::Follow);
    ASSERT_TRUE(status);
#ifndef _WIN32
    EXPECT_NE(status->permissions & 0100, 0U);
    EXPECT_EQ(
        os::fileStatus(data.file("Shards/Alpha/a.mul"), os::Links::Follow)->permissions & 0111, 0U);
#endif
    importAs("described.zip", "Described");
    const auto game = os::fileStatus(data.file("Shards/Described/game.exe"), os::Links::Follow);
    ASSERT_TRUE(game);
    EXPECT_EQ(os::unixTimeOf(game->modified).seconds, 1715949000);  // 2024-05-17 12:30
}

TEST_F(Import, LeavesHostileEntriesInTheArchiveAndNamesThem) {
    const PreparedImport prepared = importAs("hostile.zip", "Hostile");
    const Skipped expected = {
        {"../evil.txt", SkipReason::Parent},
        {"/absolute.txt", SkipReason::Absolute},
        {"C:/drive.txt", SkipReason::Drive},
        {"//server/share/unc.txt", SkipReason::Network},  // libarchive turns "\\" to "/"
        {"link", SkipReason::Link},
        {"device", SkipReason::Device},
        {"good/../../escape.txt", SkipReason::Parent},
    };
    EXPECT_EQ(skippedOf(prepared.plan), expected);
    const PreparedImport tar = prepareImport(testArchive("hostile.tar.gz"));
    const Skipped tarExpected = {
        {"fifo", SkipReason::Fifo},
        {"hard", SkipReason::Link},
        {"sym", SkipReason::Link},
        {"../tar-evil.txt", SkipReason::Parent},
    };
    EXPECT_EQ(skippedOf(tar.plan), tarExpected);
    EXPECT_EQ(tar.plan.files, 1U);
    EXPECT_EQ(shardFile("Hostile", "client.exe"), "MZ hostile");
    EXPECT_EQ(shardFile("Hostile", "good/file.txt"), "good");
    // Nothing anywhere else: the data directory holds the import folder, the
    // shard list and their locks alone.
    std::vector<std::string> dataFiles = *os::namesIn(data.path());
    std::sort(dataFiles.begin(), dataFiles.end());
    EXPECT_EQ(dataFiles,
              (std::vector<std::string>{"Locks", "Shards", "Shards.zem", "Shards.zem.lock"}));
    EXPECT_EQ(importFolder(), std::vector<std::string>{"Hostile"});
    EXPECT_EQ(os::namesIn(data.file("Shards/Hostile"))->size(), 2U);
}

TEST_F(Import, ReadsNamesWithoutTheUtf8FlagAsUtf8OrCp437) {
    // The text in each file says how its name was stored in the zip: in CP437, in UTF-8 without
    // the flag, or with the flag.
    const PreparedImport prepared = importAs("names.zip", "Names");
    EXPECT_EQ(shardFile("Names", "Città.txt"), "cp437");
    EXPECT_EQ(shardFile("Names", "Café.txt"), "utf8");
    EXPECT_EQ(shardFile("Names", "Δelta.txt"), "flagged");
    EXPECT_EQ(prepared.executable, "run.exe");
}

TEST_F(Import, ListsEveryEntryItDoesNotUnpack) {
    const PreparedImport prepared = importAs("nameless.zip", "Nameless");
    const Skipped expected = {
        {"", SkipReason::NameUnreadable},  // flagged UTF-8, and not
        {"", SkipReason::NoName},
        {".", SkipReason::NoName},
    };
    EXPECT_EQ(skippedOf(prepared.plan), expected);
    EXPECT_EQ(prepared.plan.skipped[0].number, 2U);
    EXPECT_EQ(prepared.plan.skipped[1].number, 3U);
    // "./" is the folder unpacked into: nothing to list.
    EXPECT_EQ(prepared.plan.files, 2U);
    EXPECT_EQ(shardFile("Nameless", "good.txt"), "good");
}

// Any word but plain success from libarchive refuses the archive whole,
// naming the entry: a CRC that does not match (a zip stored and deflated, a
// 7z), a tar header whose checksum does not.
TEST_F(Import, RefusesADamagedArchiveWholeNamingTheEntry) {
    const struct {
        const char* archive;
        const char* entry;
        std::size_t number;
        bool inEntry;
    } cases[] = {
        {"damaged-stored.zip", "a.mul", 2, true},
        {"damaged-deflated.zip", "a.mul", 2, true},
        {"damaged.7z", "Damaged/a.mul", 2, true},
        {"damaged.tar", "client.exe", 1, false},
        // Stored data with a flipped bit, which only gzip's CRC shows.
        {"damaged.tar.gz", "noise.mul", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        try {
            importAs(c.archive, "x");
            ADD_FAILURE() << "imported";
        } catch (const ImportProblem& problem) {
            EXPECT_EQ(problem.kind(), ImportProblem::Kind::Damaged);
            EXPECT_EQ(problem.entry(), c.entry);
            EXPECT_EQ(problem.entryNumber(), c.number);
            EXPECT_EQ(problem.inEntry(), c.inEntry);
            EXPECT_FALSE(problem.detail().empty());
        }
        EXPECT_TRUE(importFolder().empty());
    }
}

// A sparse entry is unpacked sparse: its holes stay holes, one at its end
// too, in each format that GNU tar and bsdtar write.
TEST_F(Import, UnpacksSparseEntriesWithTheirHoles) {
    const struct {
        const char* archive;
        const char* file;
        std::uint64_t size;
        std::uint64_t dataAt;
        const char* data;
    } cases[] = {
        {"sparse-gnu.tar", "head.mul", 64 << 20, 0, "data at the start"},
        {"sparse-pax.tar", "head.mul", 64 << 20, 0, "data at the start"},
        {"sparse-bsdtar.tar", "head.mul", 64 << 20, 0, "data at the start"},
        {"sparse-tail.tar.xz", "tail.mul", 1 << 30, (1 << 30) - 16, "data at the end!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const PreparedImport prepared = importAs(c.archive, "Sparse");
        EXPECT_EQ(prepared.plan.bytes, c.size + 2);  // its declared size counts against free space
        const std::string path = data.file(std::string("Shards/Sparse/") + c.file);
        EXPECT_EQ(std::filesystem::file_size(path), c.size);
        {
            std::ifstream in(path, std::ios::binary);
            std::string start(17, '\0');
            in.read(start.data(), 17);
            EXPECT_EQ(start, c.dataAt == 0 ? c.data : std::string(17, '\0'));
            in.seekg(static_cast<std::streamoff>(c.dataAt));
            std::string there(16, '\0');
            in.read(there.data(), 16);
            EXPECT_EQ(there, std::string(c.data, 16));
        }
#ifndef _WIN32
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_LT(status.st_blocks * 512, 1 << 20) << "holes were written";
#endif
        EXPECT_EQ(shardFile("Sparse", "client.exe"), "MZ");
        std::filesystem::remove_all(data.file("Shards/Sparse"));
    }
}

// What would make the import take more memory than it is given is refused
// before it is taken: a dictionary or a model above 32 MiB (xz, 7z), more
// entries than a zip or a 7z may list (libarchive keeps each), a zip
// compression of unbounded memory. 32 MiB fits.
TEST_F(Import, RefusesWhatAsksForMoreMemoryThanAnImportGives) {
    EXPECT_EQ(importAs("dict-32m.tar.xz", "Fits").plan.files, 2U);
    EXPECT_EQ(importAs("lzma-32m.7z", "Fits too").plan.files, 2U);
    using Kind = ImportProblem::Kind;
    const struct {
        const char* archive;
        Kind kind;
        std::uint64_t atLeast;
        std::uint64_t most;
    } cases[] = {
        {"dict-48m.tar.xz", Kind::TooDemanding, std::uint64_t(48) << 20, XzMemoryLimit},
        {"dict-4g.tar.xz", Kind::TooDemanding, std::uint64_t(4095) << 20, XzMemoryLimit},
        {"lzma-48m.7z", Kind::TooDemanding, std::uint64_t(48) << 20, XzMemoryLimit},
        {"ppmd-256m.7z", Kind::TooDemanding, std::uint64_t(256) << 20, XzMemoryLimit},
        {"many.zip", Kind::TooManyEntries, MostListedEntries + 1, MostListedEntries},
        {"many.7z", Kind::TooManyEntries, MostListedEntries + 1, MostListedEntries},
        {"method.zip", Kind::Unsupported, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        try {
            prepareImport(testArchive(c.archive));
            ADD_FAILURE() << "read";
        } catch (const ImportProblem& problem) {
            EXPECT_EQ(problem.kind(), c.kind);
            EXPECT_GE(problem.needed(), c.atLeast);
            EXPECT_EQ(problem.available(), c.most);
        }
    }
    EXPECT_EQ(importFolder(), (std::vector<std::string>{"Fits", "Fits too"}));
}

TEST_F(Import, RefusesTwoEntriesOfOneNameBeforeWritingAnything) {
    EXPECT_EQ(problemOf("twice.zip"), ImportProblem::Kind::SameName);
    EXPECT_EQ(problemOf("file-and-folder.zip"), ImportProblem::Kind::SameName);
    EXPECT_TRUE(importFolder().empty());
    // Names that differ only in letter case are one file on Windows.
    const ArchiveOpener open = [] {
        return std::make_unique<ArchiveReader>(testArchive("case.zip"));
    };
    EXPECT_FALSE(planImport(open, path::Style::Posix).sameName);
    EXPECT_EQ(planImport(open, path::Style::Windows).sameName, "A.txt");
}

TEST_F(Import, RefusesEncryptedAndUnreadableArchives) {
    EXPECT_EQ(problemOf("encrypted.zip"), ImportProblem::Kind::Encrypted);
    EXPECT_EQ(problemOf("encrypted.7z"), ImportProblem::Kind::Encrypted);
    // Written beside the import folder and not into it, so the check for an empty import folder
    // still holds.
    data.write("not-an-archive.zip", "plain text, no archive");
    try {
        prepareImport(data.file("not-an-archive.zip"));
        ADD_FAILURE() << "a text file was read as an archive";
    } catch (const ImportProblem& problem) {
        EXPECT_EQ(problem.kind(), ImportProblem::Kind::Unreadable);
        // The kind alone would not tell the user what is wrong with the file.
        EXPECT_FALSE(problem.detail().empty());
    }
    // A file that is not there ends in an ImportProblem too, so callers have one type to catch.
    EXPECT_THROW(prepareImport(data.file("missing.zip")), ImportProblem);
    EXPECT_TRUE(importFolder().empty());
}

TEST_F(Import, TakesNameAndExecutableFromTheDescriptionWhenItIsGood) {
    const PreparedImport described = importAs("described.zip", "Described");
    EXPECT_EQ(described.name, "Described");
    // The archive also has a patcher.exe, so the file names alone would not settle which program
    // starts the shard.
    EXPECT_EQ(described.executable, "game.exe");
    EXPECT_FALSE(described.plan.descriptionBad);
    // The description is read for its values and is not unpacked into the shard's folder.
    EXPECT_FALSE(data.exists("Shards/Described/corvane-shard.txt"));
    EXPECT_EQ(shardFile("Described", "patcher.exe"), "MZ patcher");

    const PreparedImport bad = prepareImport(testArchive("bad-description.zip"));
    // A bad description does not refuse the archive. It is flagged, and the name falls back to the
    // archive's file name and the executable to the program found in it.
    EXPECT_TRUE(bad.plan.descriptionBad);
    EXPECT_EQ(bad.name, "bad-description");
    EXPECT_EQ(bad.executable, "only.exe");
    // Two programs and no description: no executable is known.
    EXPECT_EQ(prepareImport(testArchive("no-executable.zip")).executable, "");
}

TEST_F(Import, RefusesFilesThatDoNotFitBeforeWritingAnything) {
    // The kind is NoRoom and not Failed, so the lack of space is found by a check and not by a
    // write that fails halfway.
    EXPECT_EQ(problemOf("huge.zip"), ImportProblem::Kind::NoRoom);
    EXPECT_TRUE(importFolder().empty());
}

TEST_F(Import, StopsAnEntryThatGivesMoreBytesThanItDeclares) {
    const ImportProblem::Kind kind = problemOf("liar.zip");
    EXPECT_TRUE(kind == ImportProblem::Kind::WrongSize || kind == ImportProblem::Kind::Damaged);
    EXPECT_TRUE(importFolder().empty());
}

TEST_F(Import, CancelledLeavesNothing) {
    const ImportArea area(data.path());
    const PreparedImport prepared = prepareImport(testArchive("alpha.zip"));
    try {
        // Returns false at its first call, which asks for the cancel as early as the callback can.
        unpackArchive(area, prepared, [](std::uint64_t, std::uint64_t) { return false; });
        ADD_FAILURE() << "not cancelled";
    } catch (const ImportProblem& problem) {
        EXPECT_EQ(problem.kind(), ImportProblem::Kind::Cancelled);
    }
    // The area is still held and no new one was opened, so unpackArchive itself has to clean up;
    // the sweep that a new ImportArea makes has no part in this.
    EXPECT_TRUE(importFolder().empty());
}

TEST_F(Import, AnUpdateReplacesTheFolderWholeOrNotAtAll) {
    importAs("flat.zip", "Alpha");
    data.write("Shards/Alpha/old-only.mul", "old");
    {
        const ImportArea area(data.path());
        const auto unpacked = unpackArchive(area, prepareImport(testArchive("names.zip")), {});
        // Recording the shard failed: the previous folder stays as it was.
        EXPECT_THROW(
            unpacked->placeAs("Alpha", [](ShardRegistry&) { throw std::runtime_error("no save"); }),
            std::runtime_error);
    }
    EXPECT_EQ(shardFile("Alpha", "old-only.mul"), "old");
    EXPECT_FALSE(data.exists("Shards/Alpha/run.exe"));
    EXPECT_EQ(importFolder(), std::vector<std::string>{"Alpha"});

    bool recorded = false;
    {
        const ImportArea area(data.path());
        unpackArchive(area, prepareImport(testArchive("names.zip")), {})
            ->placeAs("Alpha", [&recorded](ShardRegistry&) { recorded = true; });
    }
    EXPECT_TRUE(recorded);
    EXPECT_FALSE(data.exists("Shards/Alpha/old-only.mul"));
    EXPECT_EQ(shardFile("Alpha", "run.exe"), "MZ");
    EXPECT_EQ(importFolder(), std::vector<std::string>{"Alpha"});
}

TEST_F(Import, CleansUpWhatAKilledImportLeft) {
    data.makeDirectory("Shards");
    // An unpacking folder holds an import that was not placed, so it is removed with its
    // half-written file.
    data.makeDirectory("Shards/.unpacking-0000dead");
    data.write("Shards/.unpacking-0000dead/half.mul", "half");
    // A swap killed between its two renames: the previous folder goes back.
    data.makeDirectory("Shards/.previous-Beta");
    data.write("Shards/.previous-Beta/b.mul", "beta");
    // A swap killed after them: the previous folder goes.
    data.makeDirectory("Shards/Gamma");
    data.makeDirectory("Shards/.previous-Gamma");
    // Opening the area does the cleaning; no import has to follow.
    const ImportArea area(data.path());
    // Beta was moved back from its .previous- folder, and Gamma was already in place, so its
    // .previous- folder went. The extra parentheses keep the macro from splitting its arguments at
    // the comma in the braces.
    EXPECT_EQ(importFolder(), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(shardFile("Beta", "b.mul"), "beta");
}

// What only looks like the import's own is left alone: a name that has the
// prefix and not the rest, a file, a link (which the cleanup does not follow
// out of the import folder).
TEST_F(Import, CleansUpOnlyWhatItMadeItself) {
    data.makeDirectory("Shards");
    data.makeDirectory("outside");
    data.write("outside/keep.mul", "keep");
    const char* const kept[] = {".unpacking-notours", ".unpacking-0000DEAD", ".previous-",
                                ".unpacking-0000cafe"};
    for (const char* name : kept) {
        data.makeDirectory(std::string("Shards/") + name);
        data.write(std::string("Shards/") + name + "/x.mul", "x");
    }
    data.write("Shards/.unpacking-0000f11e", "a file");
#ifndef _WIN32
    std::filesystem::create_directory_symlink(data.file("outside"),
                                              data.file("Shards/.unpacking-0000beef"));
    std::filesystem::create_directory_symlink(data.file("outside"),
                                              data.file("Shards/.previous-Outside"));
#endif
    std::filesystem::remove_all(data.file("Shards/.unpacking-0000cafe"));
    data.makeDirectory("Shards/.unpacking-0000cafe");  // this one is ours
    const ImportArea area(data.path());
    EXPECT_FALSE(data.exists("Shards/.unpacking-0000cafe"));
    for (const char* name : {".unpacking-notours", ".unpacking-0000DEAD", ".previous-"}) {
        EXPECT_EQ(data.read(std::string("Shards/") + name + "/x.mul"), "x") << name;
    }
    EXPECT_EQ(data.read("Shards/.unpacking-0000f11e"), "a file");
    EXPECT_EQ(data.read("outside/keep.mul"), "keep");
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_symlink(data.file("Shards/.unpacking-0000beef")));
    EXPECT_FALSE(data.exists("Shards/Outside"));
#endif
}

// A shard named like the import folder's own names gets a folder that is
// not one of them, and the next import leaves it alone.
TEST_F(Import, AShardNamedLikeTheImportsOwnNamesKeepsItsFolder) {
    for (const char* name : {".unpacking-0000dead", ".previous-Alpha", ".import.lock"}) {
        SCOPED_TRACE(name);
        std::string folder;
        {
            const ImportArea area(data.path());
            folder = area.freeFolderFor(name);
            EXPECT_EQ(workingNameOf(folder), WorkingName::None);
            unpackArchive(area, prepareImport(testArchive("flat.zip")), {})
                ->placeAs(folder, [](ShardRegistry&) {});
        }
        const ImportArea next(data.path());
        EXPECT_EQ(shardFile(folder, "a.mul"), "alpha a");
    }
    EXPECT_EQ(importFolder(),
              (std::vector<std::string>{"_import.lock", "_previous-Alpha", "_unpacking-0000dead"}));
}

TEST_F(Import, TakesOneImportAtATime) {
    const ImportArea first(data.path());
    try {
        const ImportArea second(data.path(), std::chrono::milliseconds(0));
        ADD_FAILURE() << "two imports at once";
    } catch (const LockBusy& busy) {
        EXPECT_EQ(busy.thing(), LockedThing::ImportFolder);
        EXPECT_FALSE(busy.cancelled());
    }
}

TEST_F(Import, ChoosesAFolderNoOtherShardHas) {
    const ImportArea area(data.path());
    data.makeDirectory("Shards/Alpha");
    data.makeDirectory("Shards/Alpha (2)");
    // Numbering begins at (2), which is taken here as well, so the next free number is 3.
    EXPECT_EQ(area.freeFolderFor("Alpha"), "Alpha (3)");
    // A shard's name is made into a valid folder name first, so the slash cannot create a folder
    // inside another.
    EXPECT_EQ(area.freeFolderFor("Beta/Gamma"), "Beta_Gamma");
    // folderOf undoes folderPath for a folder of the area.
    EXPECT_EQ(area.folderOf(area.folderPath("Alpha")), "Alpha");
    EXPECT_EQ(area.folderOf(data.file("elsewhere/")), std::nullopt);
    // A working folder lies inside the area but belongs to no shard, so it gives no name, like the
    // path outside the area above.
    EXPECT_EQ(area.folderOf(area.directory() + ".unpacking-1/"), std::nullopt);
}

}  // namespace
}  // namespace corvane::archive
