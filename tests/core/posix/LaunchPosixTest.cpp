/*
 * Checks copyFile and shellOpen on real files and real processes in temporary directories. The
 * copy tests first make a large file arrive with its content, mode and modification time, then run
 * a table of failures, each of which must give an exact reason and leave the game directory as it
 * was. The shellOpen tests put recording programs on a private PATH, hand over a target, and read
 * the records to see which program ran and how. Those tests change the working directory of the
 * whole process, so their fixture puts it back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "core/TempDir.h"
#include "core/posix/RunRecord.h"
#include "platform/Launch.h"
#include "platform/Os.h"

namespace corvane::os {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// stat the caller gets the zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
// modification time. A failed ASSERT leaves only this helper, not the calling test.
void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The parameter says whether the destination already exists. Source and target are separate
// directories, so both files can have the same name.
class CopyFile : public testing::TestWithParam<bool> {
protected:
    test::TempDir source;
    test::TempDir target;
};

TEST_P(CopyFile, CopiesBytesPermissionBitsAndModificationTime) {
    const bool replacing = GetParam();
    std::string bytes(3 << 20, '\0');  // a few MiB with every byte value
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The pattern repeats every 251 bytes, which is out of step with block sizes that are
        // powers of two. Two neighbouring 4096-byte blocks are 80 positions apart in it, so a
        // swapped or repeated block fails the comparison.
        bytes[i] = static_cast<char>(i * 7919 % 251);
    }
    const std::string from = source.write("map0.mul", bytes);
    ::chmod(from.c_str(), 0751);
    setModificationTime(from, 1'000'000'000, 123'456'789);
    // The old file is 5 MiB with mode 0600 and the new one 3 MiB with 0751, so a leftover tail or
    // a kept old mode would show.
    if (replacing) {
        target.write("map0.mul", std::string(5 << 20, 'x'));  // longer than the new content
        ::chmod(target.file("map0.mul").c_str(), 0600);
    }

    const OsResult result = copyFile(from, target.file("map0.mul"));
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(target.read("map0.mul"), bytes);
    const struct stat copied = statOf(target.file("map0.mul"));
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(copied.st_mode & 07777, 0751u);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1'000'000'000);
    // A copy that kept only whole seconds would pass the line above and fail here.
    EXPECT_EQ(copied.st_mtim.tv_nsec, 123'456'789);
}

INSTANTIATE_TEST_SUITE_P(NewAndExisting, CopyFile, testing::Bool(),
                         [](const auto& info) { return info.param ? "Replacing" : "New"; });

// One row of the failure table. The test calls prepare once the game directory exists, so prepare
// may fill it or change its mode. The reason is compared as a whole string.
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
    // Directory iteration has no fixed order, so two listings can be compared only after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

class CopyFileFailure : public testing::TestWithParam<CopyFailureCase> {};

TEST_P(CopyFileFailure, ReportsTheReasonAndLeavesTheDestinationAlone) {
    test::TempDir dir;
    ::mkdir(dir.file("game").c_str(), 0755);
    const auto [from, to] = GetParam().prepare(dir);
    // Taken after prepare, so what the case itself put into the game directory counts as already
    // there.
    const std::vector<std::string> before = entriesOf(dir.file("game"));
    const auto started = std::chrono::steady_clock::now();
    const OsResult result = copyFile(from, to);
    // Opening a FIFO normally waits for its other end, and no case opens one, so a copy must
    // detect a FIFO without waiting on it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));  // no hang
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, GetParam().reason);
    // Compares top-level names only, which also catches a temporary file left beside the
    // destination. Content is checked separately, where the case gives it.
    EXPECT_EQ(entriesOf(dir.file("game")), before) << "a file was made or removed";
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
                            // The file must be written before its write bits go. Root is not
                            // stopped by mode bits when opening a file, so the expected refusal
                            // cannot rest on a failed open alone.
                            d.write("game/file", "old");
                            ::chmod(d.file("game/file").c_str(), 0444);
                            return std::pair(d.write("new", "new"), d.file("game/file"));
                        },
                        "Permission denied", "old"},
        CopyFailureCase{"GameDirectoryWithoutWriteBits",
                        [](const test::TempDir& d) {
                            ::chmod(d.file("game").c_str(), 0555);
                            // The source lies outside the game directory, so writing it still
                            // works after the chmod to 0555.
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
                            // Nothing ever writes to this FIFO, so a plain blocking open for
                            // reading would not return.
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
                            // The directory has content, so it is neither empty nor replaceable by
                            // a plain rename.
                            d.write("game/file/inside", "kept");
                            return std::pair(d.write("new", "new"), d.file("game/file"));
                        },
                        "Is a directory", nullptr},
        CopyFailureCase{"SameFile",
                        [](const test::TempDir& d) {
                            const std::string file = d.write("game/file", "precious");
                            // Both paths lead to one file but differ as strings, so comparing the
                            // text is not enough. Truncating the destination first would destroy
                            // the source, which the check for "precious" would reveal.
                            return std::pair(file, d.file("game/../game/file"));
                        },
                        "Source and destination are the same file", "precious"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shell's default action, with stand-ins for `wine` and `xdg-open` on a
// PATH of our own. Every program here is a real one that records its run.
enum class Target { Executable, Plain, Directory, Missing };

struct OpenCase {
    const char* name;
    const char* target;  // a name in the working directory
    Target kind;
    bool relative;  // handed over as the bare name rather than the full path
    bool wineOnPath;
    const char* runner;    // "self", "wine", "xdg-open", or null when nothing may run
    const char* argument;  // what the runner receives; null: the target as handed over
};

class ShellOpen : public testing::TestWithParam<OpenCase> {
protected:
    // The old directory is saved in the initialiser list, before the body moves into work.
    // xdg-open is present in every case, wine only where the case asks for it.
    ShellOpen() : m_savedDirectory(currentDirectory()) {
        ::mkdir(dir.file("bin").c_str(), 0755);
        ::mkdir(dir.file("work").c_str(), 0755);
        if (GetParam().wineOnPath) {
            test::writeRecordingProgram(dir.file("bin/wine"), dir.file("wine.rec"));
        }
        test::writeRecordingProgram(dir.file("bin/xdg-open"), dir.file("xdg-open.rec"));
        setCurrentDirectory(dir.file("work"));
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time dir goes.
    ~ShellOpen() override { setCurrentDirectory(m_savedDirectory); }

    test::TempDir dir;

private:
    // Must stay declared after dir, because members are initialised in order of declaration and
    // this one calls dir.file().
    test::PathOverride m_path{dir.file("bin")};
    std::string m_savedDirectory;
};

TEST_P(ShellOpen, HandsTheTargetToTheRightProgram) {
    const OpenCase& c = GetParam();
    const std::string path = dir.file("work/" + std::string(c.target));
    switch (c.kind) {
        case Target::Executable:
            test::writeRecordingProgram(path, dir.file("self.rec"));
            break;
        case Target::Plain:
            // The same recording program as above but with mode 0644, so if it were run by mistake
            // it would leave self.rec behind.
            test::writeRecordingProgram(path, dir.file("self.rec"), 0644);
            break;
        case Target::Directory:
            ::mkdir(path.c_str(), 0755);
            break;
        case Target::Missing:
            break;
    }
    // The bare name resolves because the fixture has made work the current directory.
    const std::string handed = c.relative ? c.target : path;

    const OsResult result = shellOpen(handed);
    EXPECT_EQ(bool(result), c.runner != nullptr) << result.reason;
    for (const char* runner : {"self", "wine", "xdg-open"}) {
        const std::string recordPath = dir.file(std::string(runner) + ".rec");
        if (c.runner == nullptr || std::string(runner) != c.runner) {
            EXPECT_FALSE(dir.exists(std::string(runner) + ".rec")) << runner << " ran";
            continue;
        }
        // The record is written by another process, which may still be running when shellOpen
        // returns, so the test has to wait for it.
        const auto record = test::waitForRecord(recordPath);
        ASSERT_TRUE(record.has_value()) << runner << " did not run";
        EXPECT_EQ(record->directory, dir.file("work"));
        // The started program must be detached from the test: in a session of its own and not its
        // child.
        EXPECT_TRUE(record->ownSession);
        EXPECT_FALSE(record->childOfTest);
        // A target that runs itself gets no arguments; wine and xdg-open get exactly one. For
        // "-game.exe" that is "./-game.exe", so that wine cannot take the leading dash for an
        // option.
        const std::vector<std::string> expected =
            std::string(runner) == "self"
                ? std::vector<std::string>{}
                : std::vector<std::string>{c.argument != nullptr ? c.argument : handed};
        EXPECT_EQ(record->arguments, expected);
    }
    if (c.runner == nullptr) {
        EXPECT_EQ(result.reason, "No such file or directory");
    }
}

// Each row gives name, target, kind, relative, wineOnPath, runner and argument. The first row has
// wine available and still expects "self", so the execute bit counts before the .exe ending.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellOpen,
    testing::Values(OpenCase{"ExecutableRunsItself", "client.exe", Target::Executable, false, true,
                             "self", nullptr},
                    OpenCase{"RelativeExecutableRunsFromTheCurrentDirectory", "client",
                             Target::Executable, true, false, "self", nullptr},
                    OpenCase{"WindowsProgramGoesToWine", "game.exe", Target::Plain, false, true,
                             "wine", nullptr},
                    OpenCase{"WindowsProgramWithoutWineGoesToTheOpener", "Game.EXE", Target::Plain,
                             false, false, "xdg-open", nullptr},
                    OpenCase{"DashedNameIsNoOption", "-game.exe", Target::Plain, true, true, "wine",
                             "./-game.exe"},
                    OpenCase{"OtherFileGoesToTheOpener", "notes.txt", Target::Plain, false, true,
                             "xdg-open", nullptr},
                    OpenCase{"DirectoryGoesToTheOpener", "uo", Target::Directory, false, true,
                             "xdg-open", nullptr},
                    OpenCase{"MissingTargetStartsNothing", "client.exe", Target::Missing, false,
                             true, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::os
