/*
 * Opens a series of targets with shellOpen and checks which program ran, with which arguments and
 * from which directory. The fixture prepares a "bin" directory for the search path and a "work"
 * directory that becomes the current one. Each case then creates its target, opens it and looks
 * for the record files: the expected runner must leave one, the others none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Directories.h"
#include "platform/Launch.h"
#include "support/RunRecord.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

// The shell's default action, with stand-ins for `wine` and `xdg-open` on a
// PATH of our own. Every program here is a real one that records its run.
enum class Target { Executable, Plain, Directory, Missing };

struct OpenCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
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
    ShellOpen() : m_savedDirectory(currentDirectory()) {
        ::mkdir(dir.file("bin").c_str(), 0755);
        ::mkdir(dir.file("work").c_str(), 0755);
        // Without this file the search path offers no `wine`, which is how a case plays a machine
        // that lacks it. The opener is present in each case.
        if (GetParam().wineOnPath) {
            test::writeRecordingProgram(dir.file("bin/wine"), dir.file("wine.rec"));
        }
        test::writeRecordingProgram(dir.file("bin/xdg-open"), dir.file("xdg-open.rec"));
        setCurrentDirectory(dir.file("work"));
    }
    // The body runs before the members are destroyed, so the process has left the temporary
    // directory by the time `dir` goes away.
    ~ShellOpen() override { setCurrentDirectory(m_savedDirectory); }

    // Has to stay declared before m_path, whose initializer calls it; members are initialized in
    // order of declaration.
    test::TempDir dir;

private:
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
            // The content is the same recording program, but mode 0644 carries no execute
            // permission, so only the permission and the name set it apart from the executable
            // case.
            test::writeRecordingProgram(path, dir.file("self.rec"), 0644);
            break;
        case Target::Directory:
            ::mkdir(path.c_str(), 0755);
            break;
        // Nothing is created, so the path handed over names no file.
        case Target::Missing:
            break;
    }
    // The bare name can be found only because the fixture made "work" the current directory.
    const std::string handed = c.relative ? c.target : path;

    const OsResult result = shellOpen(handed);
    EXPECT_EQ(bool(result), c.runner != nullptr) << result.reason;
    for (const char* runner : {"self", "wine", "xdg-open"}) {
        const std::string recordPath = dir.file(std::string(runner) + ".rec");
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined.
        if (c.runner == nullptr || std::string(runner) != c.runner) {
            EXPECT_FALSE(dir.exists(std::string(runner) + ".rec")) << runner << " ran";
            continue;
        }
        // The launched program runs on its own after shellOpen returns, so its record may appear a
        // little later.
        const auto record = test::waitForRecord(recordPath);
        ASSERT_TRUE(record.has_value()) << runner << " did not run";
        EXPECT_EQ(record->directory, dir.file("work"));
        // The program must be detached from the test: in a session of its own, and with some other
        // process as its parent.
        EXPECT_TRUE(record->ownSession);
        EXPECT_FALSE(record->childOfTest);
        // A target that runs itself gets no arguments. Another runner gets exactly one: the target
        // as handed over, or the case's own spelling, such as "./-game.exe" for "-game.exe", whose
        // leading dash could be read as an option.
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

// The cases fix the order of the choices. Execute permission wins over the name, so an executable
// "client.exe" runs itself even with `wine` available. Without that permission the ending decides,
// in either letter case, and "Game.EXE" falls to the opener when `wine` is absent. Files with
// other endings and directories go to the opener.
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
