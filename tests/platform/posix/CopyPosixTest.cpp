// The copy replaces a game file whole or not at all, and writes nothing
// outside the game directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/Copy.h"
#include "support/FileSizeLimit.h"
#include "support/FullDevice.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

// Looks at the entry itself, not at what a link leads to, which the link tests depend on. A failed
// lstat is recorded as a test failure and gives a zeroed struct.
struct stat lstatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds) {
    // UTIME_OMIT leaves the access time alone, so only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Checks the permission bits and modification time of `path`.
void expectModeAndTime(const std::string& path, unsigned mode, std::time_t seconds,
                       long nanoseconds) {
    // The mask drops the file type and keeps the setuid, setgid and sticky bits, so one of those
    // appearing on the copy would fail the check too.
    const struct stat info = lstatOf(path);
    EXPECT_EQ(info.st_mode & 07777, mode) << path;
    EXPECT_EQ(info.st_mtim.tv_sec, seconds) << path;
    EXPECT_EQ(info.st_mtim.tv_nsec, nanoseconds) << path;
}

// The parameter says whether the target already holds a file of that name. Source and target are
// separate directories, so both files can be called map0.mul.
class CopyFile : public testing::TestWithParam<bool> {
protected:
    test::TempDir source;
    test::TempDir target;
};

TEST_P(CopyFile, CopiesBytesPermissionBitsAndModificationTime) {
    const bool replacing = GetParam();
    std::string bytes(3 << 20, '\0');  // a few MiB with every byte value
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 7919 leaves 138 modulo 251, so the bytes run 0, 138, 25 and so on and repeat only after
        // 251. That period does not divide a power-of-two block, so a block skipped or written at
        // the wrong place changes the content.
        bytes[i] = static_cast<char>(i * 7919 % 251);
    }
    const std::string from = source.write("map0.mul", bytes);
    ::chmod(from.c_str(), 0751);
    // Set after the write, which would move the time again. The odd nanoseconds show up a copy
    // that keeps whole seconds only.
    setModificationTime(from, 1'000'000'000, 123'456'789);
    if (replacing) {
        // With 5 MiB before and 3 MiB after, an overwrite that forgot to cut the file would leave
        // 2 MiB of x; the mode 0600 likewise differs from the expected 0751.
        target.write("map0.mul", std::string(5 << 20, 'x'));  // longer than the new content
        ::chmod(target.file("map0.mul").c_str(), 0600);
    }

    const OsResult result = copyFile(from, target.file("map0.mul"));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(target.read("map0.mul"), bytes);
    expectModeAndTime(target.file("map0.mul"), 0751, 1'000'000'000, 123'456'789);
}

INSTANTIATE_TEST_SUITE_P(NewAndExisting, CopyFile, testing::Bool(),
                         [](const auto& info) { return info.param ? "Replacing" : "New"; });

// An empty source has nothing to copy and still gives its permission bits
// and modification time.
TEST(CopyFileOfNothing, AnEmptySourceReplacesTheDestinationWithAnEmptyFile) {
    test::TempDir dir;
    const std::string from = dir.write("empty.mul", "");
    ::chmod(from.c_str(), 0640);
    setModificationTime(from, 1'100'000'000, 5);
    // Old content here catches a copy that takes zero bytes to mean nothing to do and returns
    // early.
    dir.write("game.mul", "previous");
    const OsResult result = copyFile(from, dir.file("game.mul"));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(dir.read("game.mul"), "");
    expectModeAndTime(dir.file("game.mul"), 0640, 1'100'000'000, 5);
}

// One way for a copy to fail. prepare runs inside the test, once game exists, and may change modes
// or make entries; reason must match the whole text of the result.
struct CopyFailureCase {
    const char* name;
    // Prepares the source and the game directory; returns source and destination.
    std::function<std::pair<std::string, std::string>(const test::TempDir&)> prepare;
    const char* reason;
    const char* destinationAfter;  // its content afterwards, or null when not checked
};

// The names in `directory`, sorted.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives names in no set order, and it includes hidden ones, so a leftover
    // temporary file shows when two lists are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class CopyFileFailure : public testing::TestWithParam<CopyFailureCase> {};

TEST_P(CopyFileFailure, ReportsTheReasonAndLeavesTheDestinationAlone) {
    test::TempDir dir;
    ::mkdir(dir.file("game").c_str(), 0755);
    const auto [from, to] = GetParam().prepare(dir);
    // Taken after prepare, so that the entries it made count as already there.
    const std::vector<std::string> before = entriesOf(dir.file("game"));
    const auto started = std::chrono::steady_clock::now();
    const OsResult result = copyFile(from, to);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));  // no hang
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, GetParam().reason);
    EXPECT_EQ(entriesOf(dir.file("game")), before) << "a file was made or removed";
    // Cases whose destination is missing or is no regular file have no content to compare.
    if (GetParam().destinationAfter != nullptr) {
        EXPECT_EQ(dir.read("game/file"), GetParam().destinationAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFileFailure,
    testing::Values(
        CopyFailureCase{
            "MissingSource",
            [](const test::TempDir& d) { return std::pair(d.file("gone"), d.file("game/file")); },
            "No such file or directory", nullptr},
        CopyFailureCase{"ReadOnlyDestinationAlsoForRoot",
                        [](const test::TempDir& d) {
                            // Root passes the kernel's permission check whatever these bits say,
                            // so for root this reason has to come from looking at the mode.
                            d.write("game/file", "old");
                            ::chmod(d.file("game/file").c_str(), 0444);
                            return std::pair(d.write("new", "new"), d.file("game/file"));
                        },
                        "Permission denied", "old"},
        CopyFailureCase{"GameDirectoryWithoutWriteBits",
                        [](const test::TempDir& d) {
                            ::chmod(d.file("game").c_str(), 0555);
                            return std::pair(d.write("new", "new"), d.file("game/file"));
                        },
                        "Permission denied", nullptr},
        CopyFailureCase{"MissingGameDirectory",
                        [](const test::TempDir& d) {
                            return std::pair(d.write("new", "new"), d.file("nowhere/file"));
                        },
                        "No such file or directory", nullptr},
        CopyFailureCase{"SourceIsAFifo",
                        [](const test::TempDir& d) {
                            ::mkfifo(d.file("fifo").c_str(), 0644);
                            // Nobody writes to this FIFO, so a plain blocking open for reading
                            // would wait here without end; the copy has to refuse it by its type.
                            return std::pair(d.file("fifo"), d.file("game/file"));
                        },
                        "Not a regular file", nullptr},
        CopyFailureCase{
            "SourceIsADirectory",
            [](const test::TempDir& d) { return std::pair(d.path(), d.file("game/file")); },
            "Is a directory", nullptr},
        CopyFailureCase{"DestinationIsAFifo",
                        [](const test::TempDir& d) {
                            ::mkfifo(d.file("game/fifo").c_str(), 0644);
                            return std::pair(d.write("new", "new"), d.file("game/fifo"));
                        },
                        "Not a regular file", nullptr},
        CopyFailureCase{"DestinationIsADirectory",
                        [](const test::TempDir& d) {
                            ::mkdir(d.file("game/file").c_str(), 0755);
                            d.write("game/file/inside", "kept");
                            return std::pair(d.write("new", "new"), d.file("game/file"));
                        },
                        "Is a directory", nullptr},
        CopyFailureCase{"SameFile",
                        [](const test::TempDir& d) {
                            const std::string file = d.write("game/file", "precious");
                            // Same inode under a different spelling: comparing the two path
                            // strings would miss it, and cutting the destination first would
                            // destroy the only copy of the bytes.
                            return std::pair(file, d.file("game/../game/file"));
                        },
                        "Source and destination are the same file", "precious"}),
    [](const auto& info) { return std::string(info.param.name); });

class CopyDirectories : public testing::Test {
protected:
    // game is the directory copied into; outside is its sibling, where the links lead and where no
    // copy may write.
    CopyDirectories() {
        ::mkdir(dir.file("game").c_str(), 0755);
        ::mkdir(dir.file("outside").c_str(), 0755);
    }
    test::TempDir dir;
};

// What stands at game/file before the copy. Hard is a second name for the same inode, so it cannot
// be told from a plain file by its type.
enum class Link { Symbolic, Dangling, Hard };

struct LinkCase {
    const char* name;
    Link kind;
};

class CopyOverALink : public CopyDirectories, public testing::WithParamInterface<LinkCase> {};

// The game directory's entry becomes the copied file itself; the file that
// the link led to keeps its bytes, or is still not there.
TEST_P(CopyOverALink, ReplacesTheEntryAndWritesNothingOutside) {
    const Link kind = GetParam().kind;
    if (kind != Link::Dangling) {
        dir.write("outside/file", "outside bytes");
    }
    const std::string entry = dir.file("game/file");
    // A symbolic link's text is resolved from the directory that holds the link, so
    // ../outside/file leads from game to outside/file; the hard link needs that file to exist
    // already.
    ASSERT_EQ(kind == Link::Hard ? ::link(dir.file("outside/file").c_str(), entry.c_str())
                                 : ::symlink("../outside/file", entry.c_str()),
              0);
    const OsResult result = copyFile(dir.write("new", "new bytes"), entry);
    ASSERT_TRUE(result) << result.reason;
    // lstat would report a link that survived, whereas reading game/file below would follow it and
    // see the new bytes either way.
    EXPECT_TRUE(S_ISREG(lstatOf(entry).st_mode));
    EXPECT_EQ(dir.read("game/file"), "new bytes");
    EXPECT_EQ(entriesOf(dir.file("game")), std::vector<std::string>{"file"});
    if (kind == Link::Dangling) {
        EXPECT_FALSE(dir.exists("outside/file"));
    } else {
        // For the hard link this proves that the entry was replaced: writing in place would have
        // changed the bytes that both names share.
        EXPECT_EQ(dir.read("outside/file"), "outside bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CopyOverALink,
                         testing::Values(LinkCase{"SymbolicLink", Link::Symbolic},
                                         LinkCase{"DanglingSymbolicLink", Link::Dangling},
                                         LinkCase{"HardLink", Link::Hard}),
                         [](const auto& info) { return std::string(info.param.name); });

// A game directory that takes no new files (no write bits, also for root):
// a writable game file is copied over in place, with everything a copy
// brings; a link there is not written through.
TEST_F(CopyDirectories, GameDirectoryThatTakesNoNewFilesIsCopiedIntoInPlace) {
    const std::string from = dir.write("new", "new bytes");
    ::chmod(from.c_str(), 0751);
    setModificationTime(from, 1'000'000'000, 5);
    // The old text is longer than the 9 new bytes, so writing in place without cutting the file
    // would leave a tail.
    dir.write("game/file", "old bytes, longer than the new ones");
    dir.write("outside/file", "outside bytes");
    // The entries must be made before the mode drops to 0555, after which an ordinary user can add
    // none.
    ASSERT_EQ(::symlink("../outside/file", dir.file("game/link").c_str()), 0);
    ::chmod(dir.file("game").c_str(), 0555);

    const OsResult result = copyFile(from, dir.file("game/file"));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(dir.read("game/file"), "new bytes");
    expectModeAndTime(dir.file("game/file"), 0751, 1'000'000'000, 5);

    // A link could only be replaced by a new entry, which this directory refuses, and writing
    // through it would change outside/file; so the copy has to fail.
    const OsResult throughLink = copyFile(from, dir.file("game/link"));
    EXPECT_FALSE(throughLink);
    EXPECT_EQ(throughLink.reason, "Permission denied");
    EXPECT_EQ(dir.read("outside/file"), "outside bytes");
    EXPECT_EQ(entriesOf(dir.file("game")), (std::vector<std::string>{"file", "link"}));
    ::chmod(dir.file("game").c_str(), 0755);
}

// What may take a name after the caller of a copy into a directory saw it
// free: the copy must fail with `reason` and leave that entry as it is.
struct TakenNameCase {
    const char* name;
    // Plays the other program: it is called before the copy, which is then told that the name was
    // free.
    void (*take)(const test::TempDir& dir);
    const char* reason;
};

class CopyIntoATakenName : public CopyDirectories,
                           public testing::WithParamInterface<TakenNameCase> {};

TEST_P(CopyIntoATakenName, FailsAndLeavesWhatTookTheName) {
    dir.write("outside/file", "outside bytes");
    GetParam().take(dir);
    // Taken with lstat, so for the symbolic link these are the link's own inode and mode.
    const struct stat before = lstatOf(dir.file("game/file"));

    const CopyInto game(dir.file("game/"));
    // true claims that the caller saw the name free, which take has made untrue. Replace does not
    // help either: leave to replace a read-only file is no leave to replace an entry that turned
    // up since.
    const OsResult result = game.copy(dir.write("new", "new bytes"), "file", true,
                                      ReadOnlyDestination::Replace, nullptr);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, GetParam().reason);
    const struct stat after = lstatOf(dir.file("game/file"));
    // The same inode with the same mode means that the entry was not swapped for another and its
    // permission bits were not touched.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(dir.read("outside/file"), "outside bytes");
    EXPECT_EQ(entriesOf(dir.file("game")), std::vector<std::string>{"file"});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CopyIntoATakenName,
    testing::Values(
        TakenNameCase{"File",
                      [](const test::TempDir& dir) { dir.write("game/file", "player's bytes"); },
                      "File exists"},
        TakenNameCase{"SymbolicLink",
                      [](const test::TempDir& dir) {
                          ::symlink("../outside/file", dir.file("game/file").c_str());
                      },
                      "File exists"},
        TakenNameCase{
            "Directory",
            [](const test::TempDir& dir) { ::mkdir(dir.file("game/file").c_str(), 0755); },
            "Is a directory"},
        TakenNameCase{
            "Fifo", [](const test::TempDir& dir) { ::mkfifo(dir.file("game/file").c_str(), 0644); },
            "Not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name seen free gets the complete copy and nothing else; one not seen is
// looked at and replaced as copyFile replaces it.
TEST_F(CopyDirectories, CopyIntoNamesTheCompleteCopyAndLeavesNothingBeside) {
    const std::string from = dir.write("new", "new bytes");
    ::chmod(from.c_str(), 0640);
    setModificationTime(from, 1'000'000'000, 9);
    dir.write("game/old", "old bytes");
    const CopyInto game(dir.file("game/"));

    CopiedFile copied;
    const OsResult fresh = game.copy(from, "fresh", true, ReadOnlyDestination::Refuse, &copied);
    ASSERT_TRUE(fresh) << fresh.reason;
    const OsResult replaced = game.copy(from, "old", false, ReadOnlyDestination::Refuse, nullptr);
    ASSERT_TRUE(replaced) << replaced.reason;

    EXPECT_EQ(dir.read("game/fresh"), "new bytes");
    EXPECT_EQ(dir.read("game/old"), "new bytes");
    expectModeAndTime(dir.file("game/fresh"), 0640, 1'000'000'000, 9);
    EXPECT_EQ(copied.written.index, lstatOf(dir.file("game/fresh")).st_ino);
    EXPECT_EQ(copied.written.size, 9u);
    EXPECT_EQ(copied.source.index, lstatOf(from).st_ino);
    EXPECT_EQ(entriesOf(dir.file("game")), (std::vector<std::string>{"fresh", "old"}));
}

// A directory without write bits takes no new file, for root too, however
// the caller saw the name.
TEST_F(CopyDirectories, CopyIntoADirectoryWithoutWriteBitsMakesNoNewFile) {
    const std::string from = dir.write("new", "new bytes");
    ::chmod(dir.file("game").c_str(), 0555);
    const CopyInto game(dir.file("game/"));
    // With false the copy looks and finds nothing there, so it too needs a new entry and meets the
    // same refusal.
    for (const bool seenFree : {true, false}) {
        const OsResult result =
            game.copy(from, "file", seenFree, ReadOnlyDestination::Refuse, nullptr);
        EXPECT_FALSE(result) << seenFree;
        EXPECT_EQ(result.reason, "Permission denied") << seenFree;
    }
    ::chmod(dir.file("game").c_str(), 0755);
    EXPECT_TRUE(entriesOf(dir.file("game")).empty());
}

// Copies a source larger than the room there is over game/file; the copy
// must fail with `reason`, and game/file keep its bytes, permission bits and
// modification time, with nothing left beside it. Returns 0 or which check
// failed.
int failedCopyKeepsThePreviousFile(const test::TempDir& dir, const std::string& source,
                                   const std::string& reason) {
    // Small enough to fit where the 200,000 source bytes do not, since this file is itself written
    // under the tight space or size limit.
    const std::string old(10'000, 'o');
    const std::string destination = dir.write("game/file", old);
    ::chmod(destination.c_str(), 0640);
    setModificationTime(destination, 1'100'000'000, 7);
    struct stat before {};
    ::stat(destination.c_str(), &before);

    const OsResult result = copyFile(source, destination);
    if (result || result.reason != reason) {
        return 1;
    }
    struct stat after {};
    ::stat(destination.c_str(), &after);
    // The inode is compared too: equal bytes in a new file would still mean that the old one was
    // replaced.
    if (dir.read("game/file") != old || after.st_ino != before.st_ino ||
        after.st_mode != before.st_mode || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
        return 2;
    }
    // Checked last, so code 3 means that the old file itself is intact.
    return entriesOf(dir.file("game")) == std::vector<std::string>{"file"} ? 0 : 3;
}

TEST_F(CopyDirectories, FullDeviceLeavesThePreviousGameFileExactlyAsItWas) {
    // Written in outside before the mount, so the source takes none of the small space in game.
    const std::string source = dir.write("outside/big", std::string(200'000, 'n'));
    const int result = test::withFullDevice(dir.file("game"), [&] {
        return failedCopyKeepsThePreviousFile(dir, source, "No space left on device");
    });
    // A negative result comes from withFullDevice itself, as the callback gives 0 to 3.
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow a private tmpfs mount";
    }
    EXPECT_EQ(result, 0) << "1: the copy did not fail for space, 2: the game file changed, "
                            "3: a file was left beside it";
}

// A new file that does not fit leaves no entry at all, not even a partial one.
TEST_F(CopyDirectories, FullDeviceLeavesNoPartOfANewFile) {
    const std::string source = dir.write("outside/big", std::string(200'000, 'n'));
    const int result = test::withFullDevice(dir.file("game"), [&] {
        const OsResult copied =
            CopyInto(dir.file("game/"))
                .copy(source, "file", true, ReadOnlyDestination::Refuse, nullptr);
        // The name is said to be free, so the copy goes straight for a new file; 1 means that it
        // succeeded or failed for another reason.
        if (copied || copied.reason != "No space left on device") {
            return 1;
        }
        return entriesOf(dir.file("game")).empty() ? 0 : 2;
    });
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow a private tmpfs mount";
    }
    EXPECT_EQ(result, 0) << "1: the copy did not fail for space, 2: an entry was left";
}

TEST_F(CopyDirectories, FileSizeLimitLeavesThePreviousGameFileExactlyAsItWas) {
    const std::string source = dir.write("outside/big", std::string(200'000, 'n'));
    // The limit is 65,536 bytes: the old file of 10,000 fits, the copy of 200,000 does not. The
    // source is written first, because the limit would stop that write as well.
    const test::FileSizeLimit limit(64 << 10);
    EXPECT_EQ(failedCopyKeepsThePreviousFile(dir, source, "File too large"), 0)
        << "1: the copy did not fail as too large, 2: the game file changed, 3: a file was "
           "left beside it";
}

// A copy that reads fewer bytes than the source's size is incomplete. A
// kernel attribute file says it holds a page while it holds a line: the
// same as a source that shrank after its size was taken.
TEST_F(CopyDirectories, SourceShorterThanItsSizeIsAFailedCopy) {
    const std::string source = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::ifstream in(source, std::ios::binary);
    // Reads to the real end of the file whatever size it states. The iterator leaves the stream's
    // state alone, so !in below means that the file did not open.
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    struct stat info {};
    // The test needs a regular file that states more bytes than it gives; with equal sizes nothing
    // would be short and the copy would rightly succeed.
    if (!in || ::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<off_t>(content.size()) >= info.st_size) {
        GTEST_SKIP() << source << " is not there or tells its true size";
    }
    EXPECT_EQ(
        failedCopyKeepsThePreviousFile(dir, source, "The source file shrank while it was copied"),
        0)
        << "1: the copy did not fail as incomplete, 2: the game file changed, 3: a file was "
           "left beside it";
}

}  // namespace
}  // namespace corvane::os
