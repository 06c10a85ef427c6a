/*
 * Launches targets through shellOpen and checks which program ran and what it received. Recording
 * programs stand in for the target and its handlers; each writes a record file into a temporary
 * directory, and the tests wait for that record, since the started program runs apart from the
 * test. The parameterised cases cover the choice between running the target, wine and xdg-open
 * without options. The second fixture passes LaunchOptions and compares the arguments,
 * environment, wrapper and Wine prefix that arrive. Both fixtures change process-wide state, such
 * as PATH, the current directory or environment variables, so programs and directories must be set
 * up before the launch.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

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
    // Becomes the generated test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    const char* target;  // a name in the working directory
    Target kind;
    bool relative;  // handed over as the bare name rather than the full path
    bool wineOnPath;
    const char* runner;    // "self", "wine", "xdg-open", or null when nothing may run
    // Differs from the target only where a bare name would read as an option: "-game.exe" must
    // arrive as "./-game.exe". Not looked at when the runner is "self", which must receive no
    // arguments.
    const char* argument;  // what the runner receives; null: the target as handed over
};

// Gives each case fresh "bin" and "work" folders, with "work" as the current directory, so that a
// bare target name resolves there and no record is left over from another case.
class ShellOpen : public testing::TestWithParam<OpenCase> {
protected:
    ShellOpen() : m_savedDirectory(currentDirectory()) {
        ::mkdir(dir.file("bin").c_str(), 0755);
        ::mkdir(dir.file("work").c_str(), 0755);
        // Leaving wine out is what sends a Windows program to xdg-open instead, as the "Game.EXE"
        // case expects.
        if (GetParam().wineOnPath) {
            test::writeRecordingProgram(dir.file("bin/wine"), dir.file("wine.rec"));
        }
        test::writeRecordingProgram(dir.file("bin/xdg-open"), dir.file("xdg-open.rec"));
        setCurrentDirectory(dir.file("work"));
    }
    // The body runs before the members are destroyed, so the process has already left "work" when
    // `dir` goes.
    ~ShellOpen() override { setCurrentDirectory(m_savedDirectory); }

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
            // The same recording program without execute permission: the file exists, but only a
            // handler can open it.
            test::writeRecordingProgram(path, dir.file("self.rec"), 0644);
            break;
        case Target::Directory:
            ::mkdir(path.c_str(), 0755);
            break;
        case Target::Missing:
            break;
    }
    const std::string handed = c.relative ? c.target : path;

    const OsResult result = shellOpen(handed);
    EXPECT_EQ(bool(result), c.runner != nullptr) << result.reason;
    for (const char* runner : {"self", "wine", "xdg-open"}) {
        const std::string recordPath = dir.file(std::string(runner) + ".rec");
        // The programs that should not run are checked too, so a launch that starts both the right
        // program and another one fails. With a null runner, all three records must be absent.
        if (c.runner == nullptr || std::string(runner) != c.runner) {
            EXPECT_FALSE(dir.exists(std::string(runner) + ".rec")) << runner << " ran";
            continue;
        }
        const auto record = test::waitForRecord(recordPath);
        ASSERT_TRUE(record.has_value()) << runner << " did not run";
        EXPECT_EQ(record->directory, dir.file("work"));
        EXPECT_TRUE(record->ownSession);
        // The launched program must not have the test as its parent, so it is detached as well as
        // in a session of its own.
        EXPECT_FALSE(record->childOfTest);
        const std::vector<std::string> expected =
            std::string(runner) == "self"
                ? std::vector<std::string>{}
                : std::vector<std::string>{c.argument != nullptr ? c.argument : handed};
        EXPECT_EQ(record->arguments, expected);
    }
    if (c.runner == nullptr) {
        // The system's text for ENOENT, which must reach the caller as the reason.
        EXPECT_EQ(result.reason, "No such file or directory");
    }
}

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

// Arguments as a client's options hold them: each must arrive as it is.
const std::vector<std::string> HardArguments = {
    "-ip",           "127.0.0.1",      "with space", "",   "say \"hi\"", "'single'",
    "back\\slash\\", "$HOME `date` *", "Città 𝄞",    "--", "-",
};

class ShellOpenWithOptions : public testing::Test {
protected:
    // One variable must reach the program by inheritance, while the other has an old value that a
    // launch option has to override.
    ShellOpenWithOptions() {
        ::mkdir(dir.file("bin").c_str(), 0755);
        ::setenv("CORVANE_TEST_KEPT", "kept", 1);
        ::setenv("CORVANE_TEST_REPLACED", "old", 1);
    }
    ~ShellOpenWithOptions() override {
        ::unsetenv("CORVANE_TEST_KEPT");
        ::unsetenv("CORVANE_TEST_REPLACED");
    }

    // A recording program at `name` in the test's folder.
    std::string program(const std::string& name, unsigned mode = 0755) {
        const std::string path = dir.file(name);
        // The record lies beside the program: "bin/wine" records to "bin/wine.rec". The listed
        // variables are the ones whose values it records.
        test::writeRecordingProgram(path, dir.file(name + ".rec"), mode, Variables);
        return path;
    }
    test::RunRecord recordOf(const std::string& name) {
        const auto record = test::waitForRecord(dir.file(name + ".rec"));
        EXPECT_TRUE(record.has_value()) << name << " did not run";
        // An empty record stands in for a missing one, so the caller's comparisons fail normally
        // instead of reading an empty optional.
        return record.value_or(test::RunRecord{});
    }

    const std::vector<std::string> Variables = {"CORVANE_TEST_KEPT", "CORVANE_TEST_REPLACED",
                                                "CORVANE_TEST_NEW", "WINEPREFIX"};
    test::TempDir dir;
    test::PathOverride path{dir.file("bin")};
};

TEST_F(ShellOpenWithOptions, AProgramGetsItsArgumentsAndEnvironmentUntouched) {
    const std::string client = program("client");
    LaunchOptions options;
    options.arguments = HardArguments;
    // Only the first "=" separates name from value: the first entry sets "new = value", and the
    // second sets an empty value, which must still arrive as a set variable.
    options.environment = {"CORVANE_TEST_REPLACED=new = value", "CORVANE_TEST_NEW="};
    ASSERT_TRUE(shellOpen(client, options));
    test::RunRecord record = recordOf("client");
    record.environment.erase("WINEPREFIX");  // the machine's own, if it has one
    EXPECT_EQ(record.arguments, HardArguments);
    EXPECT_TRUE(record.ownSession);
    EXPECT_EQ(record.environment,
              (std::map<std::string, std::string>{{"CORVANE_TEST_KEPT", "kept"},
                                                  {"CORVANE_TEST_REPLACED", "new = value"},
                                                  {"CORVANE_TEST_NEW", ""}}));
}

TEST_F(ShellOpenWithOptions, AWindowsClientRunsInItsWinePrefixUnderItsWrapper) {
    program("bin/wine");
    program("bin/gamemoderun");
    ::mkdir(dir.file("game").c_str(), 0755);
    // Without execute permission the client cannot start by itself, so the launch has to go
    // through wine.
    const std::string client = program("game/client.exe", 0644);
    LaunchOptions options;
    options.arguments = {"-ip", "a b"};
    options.winePrefix = dir.file("prefixes/alpha");  // its folder is missing too
    options.wrapper = {"gamemoderun", "--with", "two words"};
    ASSERT_TRUE(shellOpen(client, options));
    const test::RunRecord wrapper = recordOf("bin/gamemoderun");
    // The expected order is the wrapper's own arguments, wine's full path, the client, then the
    // client's arguments. "two words" and "a b" each stay one argument, which shows that nothing
    // splits them at blanks.
    EXPECT_EQ(wrapper.arguments,
              (std::vector<std::string>{"--with", "two words", dir.file("bin/wine"), client, "-ip",
                                        "a b"}));
    EXPECT_EQ(wrapper.environment.at("WINEPREFIX"), dir.file("prefixes/alpha"));
    EXPECT_TRUE(dir.exists("prefixes/alpha"));
    // This also ensures that the wine record read further down comes from the second launch.
    EXPECT_FALSE(dir.exists("bin/wine.rec"));  // the wrapper, a stand-in, runs nothing

    // With the wrapper gone, wine is started directly and its first argument is the client.
    options.wrapper.clear();
    ASSERT_TRUE(shellOpen(client, options));
    EXPECT_EQ(recordOf("bin/wine").arguments, (std::vector<std::string>{client, "-ip", "a b"}));
}

// A wrapper that cannot be found must fail the launch rather than be dropped, so the client must
// not run without it. The reason has to name the wrapper.
TEST_F(ShellOpenWithOptions, AWrapperNotOnThePathStartsNothing) {
    const std::string client = program("client");
    LaunchOptions options;
    options.wrapper = {"no-such-wrapper"};
    const OsResult result = shellOpen(client, options);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason.find("no-such-wrapper"), std::string::npos) << result.reason;
    ::usleep(100'000);
    EXPECT_FALSE(dir.exists("client.rec"));
}

TEST_F(ShellOpenWithOptions, AFileThatIsNoProgramIsOpenedWithoutThem) {
    program("bin/xdg-open");
    dir.write("notes.txt", "notes");
    LaunchOptions options;
    options.arguments = {"-x"};
    // This wrapper can be found on the PATH, so the launch cannot pass merely because the lookup
    // failed. Had the wrapper or "-x" been applied, the record would hold more than the file's
    // path.
    options.wrapper = {"xdg-open"};
    ASSERT_TRUE(shellOpen(dir.file("notes.txt"), options));
    EXPECT_EQ(recordOf("bin/xdg-open").arguments, std::vector<std::string>{dir.file("notes.txt")});
}

}  // namespace
}  // namespace corvane::os
