// The program's command-line modes, run as real processes without any
// display: no DISPLAY, no QT_QPA_PLATFORM, HOME in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "storage/ShardListFile.h"
#include "support/ProgramRun.h"
#include "support/RunRecord.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using test::ProgramResult;

// Returns the bytes of a file unchanged. A file that cannot be opened gives an empty string, just
// as an empty file does, so tests that care about the difference ask dir.exists as well.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own temporary directory with a home, a game and a shard folder, and runs the
// program inside it. A test usually writes the data files, runs corvane() and then looks at the
// exit status, the output and the files left behind.
class CommandLine : public testing::Test {
protected:
    // The data directory is not made here: writeDataFiles() or the program creates it, and some
    // tests depend on its absence. The members below are initialized before this body runs, so
    // home is already set.
    CommandLine() {
        ::mkdir(home.c_str(), 0755);
        ::mkdir(dir.file("game").c_str(), 0755);
        ::mkdir(dir.file("shard").c_str(), 0755);
    }

    // The temporary directory is also the working directory, so a relative "--data-dir fresh" ends
    // up at dir.file("fresh"). The environment is read at the time of the call, so a test can add
    // variables first.
    ProgramResult corvane(const std::vector<std::string>& arguments) const {
        return test::runProgram(CORVANE_PROGRAM, arguments, environment, dir.path());
    }
    // The data files of a configured installation in `dataDir`.
    void writeDataFiles(const std::string& dataDir, const std::vector<ShardType>& shards) const {
        // Creates missing parents too, as "new/deeper" needs, and accepts a directory that is
        // already there.
        std::filesystem::create_directories(dataDir);
        ShardRegistry registry;
        // The order of the vector becomes the order in the file, which decides between shards of
        // the same name.
        for (const ShardType& shard : shards) {
            registry.append(shard);
        }
        saveShardList(dataDir + "/Shards.zem", registry);
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the program is run.
        std::ofstream(dataDir + "/CV10.cfg", std::ios::binary)
            << test::configBytes(dir.file("game/"), 'F', 0);
    }
    // A shard that takes whatever is in the shard folder, so its file list stays empty. A shard
    // with picked files has false here, no folder and a list of paths instead.
    ShardType allFiles(const std::string& name, const std::string& exe = "client") const {
        return {name, exe, true, dir.file("shard/"), {}};
    }

    // Must stay the first member: the paths below are built from it, and members are initialized
    // in the order of their declaration.
    test::TempDir dir;
    const std::string home = dir.file("home");
    // Where the program looks when neither --data-dir, CORVANE_DATA_DIR nor XDG_DATA_HOME names a
    // place.
    const std::string defaultDataDir = home + "/.local/share/corvane";
    const std::string dataDir = dir.file("data");
    // HOME points into the temporary directory, so a run that falls back to the default leaves the
    // real home of the user alone.
    std::map<std::string, std::string> environment{{"HOME", home}, {"PATH", "/usr/bin:/bin"}};
};

TEST_F(CommandLine, HelpListsEveryOptionAndVersionPrintsTheProjectVersion) {
    const ProgramResult help = corvane({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* option :
         {"--help", "--version", "--data-dir <DIR>", "--list", "--start <NAME>", "--no-wait",
          "--create-shortcut <NAME>", "--restore", "--verify <NAME>", "--repair"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    for (const char* version : {"--version", "-v"}) {
        const ProgramResult shown = corvane({version});
        EXPECT_EQ(shown.exitStatus, 0);
        // The whole output is compared, so this line changes together with the project's version.
        EXPECT_EQ(shown.out, "corvane 1.2\n");
        EXPECT_EQ(shown.err, "");
    }
    EXPECT_FALSE(dir.exists("home/.local"));  // neither needs the data directory
}

// The command-line program loads no window toolkit, so that a Start from a
// shortcut or a script begins at once; the list, in the toolkit's collation,
// is the window program's. The system's loader says what a program would
// load when asked to trace it.
TEST_F(CommandLine, TheProgramLoadsNoWindowToolkit) {
    // A copy, so that the tracing variable holds for this one run.
    auto tracing = environment;
    tracing["LD_TRACE_LOADED_OBJECTS"] = "1";
    // While tracing, the loader prints the libraries and ends without running main, so the empty
    // argument list opens no window.
    const ProgramResult loaded = test::runProgram(CORVANE_PROGRAM, {}, tracing, dir.path());
    ASSERT_EQ(loaded.exitStatus, 0);
    // Proves that a library list was printed at all; without it, the missing libQt6 below would
    // also hold for empty output.
    EXPECT_NE(loaded.out.find("libc.so"), std::string::npos) << loaded.out;
    EXPECT_EQ(loaded.out.find("libQt6"), std::string::npos) << loaded.out;
}

// Looks at how the program reports a refused line: status 2, a pointer to the help on the error
// stream and nothing on standard output, where a script would read shard names. The exact messages
// are checked in CommandLineParsingTest.cpp.
TEST_F(CommandLine, BadCommandLinesEndWithStatusTwoAndPointToHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--start"},
        {"--list", "--start", "A"},
        {"--no-wait"},
        {"--list", "stray"},
        {"--create-shortcut", "A", "--list"},
        {"--restore", "--list"},
        {"--verify", "A", "--restore"},
        {"--repair"},
    };
    for (const auto& arguments : cases) {
        const ProgramResult result = corvane(arguments);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0];
        EXPECT_NE(result.err.find("corvane --help"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// One way of naming the data directory, with the directory that must win. A null pointer leaves
// that source out.
struct DataDirCase {
    const char* name;
    const char* option;       // --data-dir, relative to the working directory
    const char* environment;  // CORVANE_DATA_DIR
    const char* xdgDataHome;  // relative to the temporary directory, or as is
    const char* expected;     // relative to the temporary directory
};

// Joins the fixture with the table row, so the test body can use both the helpers and GetParam().
class DataDirectoryChoice : public CommandLine, public testing::WithParamInterface<DataDirCase> {};

// Puts a list with the shard "Here" into the expected directory and one with "Elsewhere" into
// another, so the printed name shows which directory the program read.
TEST_P(DataDirectoryChoice, IsCreatedFilledWithTheHelpTextsAndUsed) {
    const DataDirCase& c = GetParam();
    std::vector<std::string> arguments{"--list"};
    if (c.option != nullptr) {
        // Passed as it is, hence relative to the working directory; the environment variable below
        // gets a full path.
        arguments.insert(arguments.end(), {"--data-dir", c.option});
    }
    if (c.environment != nullptr) {
        environment["CORVANE_DATA_DIR"] = dir.file(c.environment);
    }
    if (c.xdgDataHome != nullptr) {
        // A leading slash marks a path to be moved into the temporary directory: "/xdg" becomes
        // dir.file("xdg"). Without the slash, "xdg" is handed over as a relative path, which the
        // program must ignore.
        environment["XDG_DATA_HOME"] =
            c.xdgDataHome[0] == '/' ? dir.file(c.xdgDataHome + 1) : c.xdgDataHome;
    }
    const std::string expected = dir.file(c.expected);
    ::mkdir(dir.file("xdg").c_str(), 0755);
    writeDataFiles(expected, {allFiles("Here")});
    // In the first row CORVANE_DATA_DIR names this directory, so a program that preferred it to
    // --data-dir would print "Elsewhere".
    writeDataFiles(dir.file("elsewhere"), {allFiles("Elsewhere")});

    const ProgramResult result = corvane(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "Here\n");
    for (const char* help : {"enhelp.txt", "ithelp.txt"}) {
        EXPECT_EQ(fileText(expected + "/" + help),
                  fileText(std::string(CORVANE_SOURCE_DATA_DIR) + "/" + help));
    }
}

// The rows fix the order of precedence: --data-dir, then CORVANE_DATA_DIR, then an absolute
// XDG_DATA_HOME with "corvane" added, then the folder under HOME. The names become part of the
// test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataDirectoryChoice,
    testing::Values(
        DataDirCase{"OptionBeforeEverything", "chosen", "elsewhere", "/xdg", "chosen"},
        DataDirCase{"OptionMadeOfNewDirectories", "new/deeper", nullptr, nullptr, "new/deeper"},
        DataDirCase{"EnvironmentBeforeXdg", nullptr, "chosen", "/xdg", "chosen"},
        DataDirCase{"XdgDataHome", nullptr, nullptr, "/xdg", "xdg/corvane"},
        DataDirCase{"RelativeXdgDataHomeIsIgnored", nullptr, nullptr, "xdg",
                    "home/.local/share/corvane"},
        DataDirCase{"DefaultUnderHome", nullptr, nullptr, nullptr, "home/.local/share/corvane"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, HelpTextsAlreadyThereAreNeverReplaced) {
    writeDataFiles(defaultDataDir, {});
    std::ofstream(defaultDataDir + "/enhelp.txt") << "my own notes";
    // The second run finds ithelp.txt as the first one left it, so both the filling and the
    // leaving alone are exercised.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(corvane({"--list"}).exitStatus, 0);
    }
    EXPECT_EQ(fileText(defaultDataDir + "/enhelp.txt"), "my own notes");
    // The help texts are treated one by one: the user's enhelp.txt does not keep the missing
    // ithelp.txt from being written.
    EXPECT_EQ(fileText(defaultDataDir + "/ithelp.txt"),
              fileText(std::string(CORVANE_SOURCE_DATA_DIR) + "/ithelp.txt"));
}

TEST_F(CommandLine, ListPrintsTheNamesInTheChoosersOrderDuplicatesIncluded) {
    writeDataFiles(defaultDataDir, {allFiles("beta"), allFiles("Alpha"), allFiles("gamma"),
                                    allFiles("alpha"), allFiles("Beta"), allFiles("beta")});
    const ProgramResult result = corvane({"--list"});
    EXPECT_EQ(result.exitStatus, 0);
    // Case does not count in the order, and names that differ in nothing else keep their order in
    // the file. The file has beta, Alpha, gamma, alpha, Beta, beta; the three betas come out as
    // beta, Beta, beta, and Alpha stays before alpha.
    EXPECT_EQ(result.out, "Alpha\nalpha\nbeta\nBeta\nbeta\ngamma\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLine, TheWindowToolkitsOwnOptionsAreNoBadOptions) {
    writeDataFiles(defaultDataDir, {allFiles("Alpha")});
    // The toolkit's options stand before and after --list, with the value behind "=" or as the
    // next argument. "fusion" and "offscreen" must go with their options, or they would be refused
    // as stray arguments.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"-style", "fusion", "--list"},
                                               {"--list", "-style=windows", "-reverse"},
                                               {"-platform", "offscreen", "--list"}}) {
        const ProgramResult result = corvane(arguments);
        EXPECT_EQ(result.exitStatus, 0) << arguments.front();
        EXPECT_EQ(result.out, "Alpha\n") << arguments.front();
    }
}

TEST_F(CommandLine, BytesThatAreNotUtf8PassThroughTheOptionsUnchanged) {
    // Shard lists written on Windows hold names in the ANSI code page.
    const std::string latin = "Lat\xE9n";
    // A relative name that hides the fixture's dataDir in this test. The program gets it as typed,
    // while the test reaches the same place through dir.file().
    const std::string dataDir = "dd\xFF";
    writeDataFiles(dir.file(dataDir), {allFiles("Citt\xE0"), allFiles(latin), allFiles("Alpha")});

    const ProgramResult listed = corvane({"--data-dir", dataDir, "--list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "Alpha\nCitt\xE0\n" + latin + "\n");
    EXPECT_TRUE(dir.exists(dataDir + "/enhelp.txt"));  // the help texts went into it
    // EF BF BD is the UTF-8 form of U+FFFD, the character a lossy conversion would put in place of
    // the byte FF.
    EXPECT_FALSE(dir.exists("dd\xEF\xBF\xBD"));        // and into no look-alike

    test::writeRecordingProgram(dir.file("game/client"), dir.file("client.rec"));
    const ProgramResult started = corvane({"--data-dir", dataDir, "--start", latin, "--no-wait"});
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    // With --no-wait the program may end before the client has written its record, so the test has
    // to wait for it.
    EXPECT_TRUE(test::waitForRecord(dir.file("client.rec")).has_value());
    EXPECT_EQ(fileText(dir.file(dataDir + "/CV10.cur")), test::currentBytes(latin, '\0'));
}

// A name or directory that looks like one of the window toolkit's options
// (-style, --sync, …) is the value of the option before it, never taken for
// the toolkit.
TEST_F(CommandLine, OptionValuesThatLookLikeToolkitOptionsAreTakenAsValues) {
    const struct {
        std::vector<std::string> arguments;
        std::string shard;
    } cases[] = {
        {{"--data-dir", "-platform", "--start", "-style", "--no-wait"}, "-style"},
        {{"--start", "--sync", "--no-wait", "--data-dir", "-platform"}, "--sync"},
        {{"-style", "fusion", "--data-dir=-platform", "--start=-reverse", "--no-wait"}, "-reverse"},
    };
    // The data directory is itself called "-platform". A shard named "--no-wait" is in the list as
    // well, so that name could be found if the option were mistaken for a value.
    writeDataFiles(dir.file("-platform"),
                   {allFiles("-style", "style"), allFiles("--sync", "sync"),
                    allFiles("-reverse", "reverse"), allFiles("--no-wait", "no-wait")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shard);
        // Strips the leading dashes to get the client's file name, matching the list above:
        // "--sync" gives "sync" and "-style" gives "style".
        const std::string exe = c.shard.substr(c.shard.find_first_not_of('-'));
        test::writeRecordingProgram(dir.file("game/" + exe), dir.file(exe + ".rec"));
        const auto began = std::chrono::steady_clock::now();
        const ProgramResult result = corvane(c.arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // The time is how the test sees that --no-wait took effect as an option.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4));  // no wait
        EXPECT_TRUE(test::waitForRecord(dir.file(exe + ".rec")).has_value());
        // Shows two things at once: the current shard carries the dashed name, and "-platform" was
        // used as the data directory.
        EXPECT_EQ(fileText(dir.file("-platform/CV10.cur")), test::currentBytes(c.shard, '\0'));
    }
    EXPECT_FALSE(dir.exists("no-wait.rec"));
}

TEST_F(CommandLine, ListOfAMissingShardListIsEmpty) {
    // Nothing was written to "fresh" before, so the program has to create the directory, and a
    // list that does not exist counts as empty.
    const ProgramResult result = corvane({"--list", "--data-dir", "fresh"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(dir.exists("fresh/enhelp.txt"));
}

// A shard list that cannot be opened is no empty list: the modes say so and
// end with status 2 instead of listing or starting nothing.
TEST_F(CommandLine, AShardListThatCannotBeOpenedIsReported) {
    dir.makeDirectory("data");
    // A directory in place of the file exists but cannot be read as a list. Unlike a file without
    // read permission, this also fails for root.
    dir.makeDirectory("data/Shards.zem");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--data-dir", "data", "--list"}, {"--data-dir", "data", "--start", "A"}}) {
        const ProgramResult result = corvane(arguments);
        // Index 2 is the mode, as the first two arguments name the data directory.
        EXPECT_EQ(result.exitStatus, 2) << arguments[2];
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("cannot read the shard list"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Shards.zem"), std::string::npos) << result.err;
    }
}

// --start with a client in the game directory that records its run.
class Starting : public CommandLine {
protected:
    // Puts a recording program into the game directory and returns the path of its record. Both
    // are named after exe, so two clients in one test do not mix their records.
    std::string installClient(const std::string& exe = "client") const {
        test::writeRecordingProgram(dir.file("game/" + exe), dir.file(exe + ".rec"));
        return dir.file(exe + ".rec");
    }
    // Names the data directory outright, so the environment has no say in it, and does not wait
    // for the client.
    ProgramResult start(const std::string& name) const {
        return corvane({"--data-dir", dataDir, "--start", name, "--no-wait"});
    }
};

TEST_F(Starting, CopiesLaunchesRecordsTheShardAndEndsWithStatusZero) {
    dir.write("shard/a.mul", "new a");
    dir.write("shard/b.idx", "new b");
    // Longer than the new content, so a copy that overwrote the file without shortening it would
    // leave a tail and fail the comparison.
    dir.write("game/a.mul", "old a, longer");
    writeDataFiles(dataDir, {allFiles("Alpha", "client")});
    // The stored flag byte and the bytes behind the stored name stay.
    std::string stored = test::currentBytes("Some much longer name", '\2');
    std::ofstream(dataDir + "/CV10.cur", std::ios::binary) << stored;
    const std::string record = installClient();

    const ProgramResult result = start("Alpha");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");  // not a terminal: no progress bar
    EXPECT_EQ(dir.read("game/a.mul"), "new a");
    EXPECT_EQ(dir.read("game/b.idx"), "new b");
    const auto ran = test::waitForRecord(record);
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->directory, dataDir);  // the launcher's current directory
    // In a session of its own the client is out of reach of a Ctrl-C typed at the terminal that
    // started Corvane.
    EXPECT_TRUE(ran->ownSession);
    // Byte 0 is the length of the name, 5 for "Alpha". Bytes 1 to 5, which held "Some ", are
    // overwritten, and "much longer name" stays behind them as it was.
    stored[0] = 5;
    stored.replace(1, 5, "Alpha");
    EXPECT_EQ(fileText(dataDir + "/CV10.cur"), stored);
}

TEST_F(Starting, TakesTheFirstOfTwoSameNamedShardsInFileOrder) {
    writeDataFiles(dataDir, {allFiles("Twin", "first"), allFiles("Twin", "second")});
    const std::string first = installClient("first");
    const std::string second = installClient("second");
    EXPECT_EQ(start("Twin").exitStatus, 0);
    EXPECT_TRUE(test::waitForRecord(first).has_value());
    // Checked after the first client's record has arrived, so the launch is known to have happened
    // by then.
    EXPECT_FALSE(dir.exists("second.rec"));
    EXPECT_EQ(fileText(dataDir + "/CV10.cur"), test::currentBytes("Twin", '\0'));
}

TEST_F(Starting, FilesThatCannotBeCopiedAreReportedStatusOneAndTheClientStillRuns) {
    dir.write("shard/here.mul", "here");
    // This shard lists its files one by one; the second does not exist, which makes one of two
    // copies fail.
    writeDataFiles(dataDir, {{"Picked",
                              "client",
                              false,
                              "",
                              {dir.file("shard/here.mul"), dir.file("shard/missing.mul")}}});
    const std::string record = installClient();

    const ProgramResult result = start("Picked");
    // Status 1 means that the client was launched but some files were not copied; a Start refused
    // outright ends with 2.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("1 of 2 files could not be copied into " + dir.file("game/")),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(dir.file("shard/missing.mul")), std::string::npos);
    EXPECT_EQ(dir.read("game/here.mul"), "here");
    EXPECT_TRUE(test::waitForRecord(record).has_value());
}

// Three files cover the cases: a.mul has an original and is left alone after the Start, b.mul has
// an original and is patched after it, and c.mul is new to the game directory.
TEST_F(Starting, RestoreGivesTheGameDirectoryBackAndSaysWhatItLeftAlone) {
    dir.write("shard/a.mul", "shard a");
    dir.write("shard/b.mul", "shard b");
    dir.write("shard/c.mul", "shard c");
    dir.write("game/a.mul", "the game's a");
    dir.write("game/b.mul", "the game's b");
    writeDataFiles(dataDir, {allFiles("Alpha")});
    const auto restore = [&] { return corvane({"--data-dir", dataDir, "--restore"}); };

    // Before the first Start there is nothing to undo, and that counts as success.
    const ProgramResult nothing = restore();
    EXPECT_EQ(nothing.exitStatus, 0) << nothing.err;
    EXPECT_EQ(nothing.out, "Nothing to restore in " + dir.file("game/") + "\n");

    ASSERT_EQ(start("Alpha").exitStatus, 0);
    dir.write("game/b.mul", "patched b");  // by the game's own patcher
    const ProgramResult partly = restore();
    // Status 3 says that the restore ran but not everything is back. a.mul is put back, c.mul is
    // removed, and b.mul stays because its content is no longer what Corvane wrote.
    EXPECT_EQ(partly.exitStatus, 3);
    EXPECT_EQ(partly.out, "Restored " + dir.file("game/") +
                              ": original files put back: 1, added files removed: 1\n"
                              "Files changed since Corvane wrote them, left alone: 1. "
                              "First: b.mul: changed since Corvane wrote it\n");
    EXPECT_EQ(dir.read("game/a.mul"), "the game's a");
    EXPECT_EQ(dir.read("game/b.mul"), "patched b");
    EXPECT_FALSE(dir.exists("game/c.mul"));

    // The patched file is the game's newest original: the next Start keeps
    // it, and the restore gives back the game as last patched, with the
    // older original kept aside, named, and a status that says not all is
    // back.
    ASSERT_EQ(start("Alpha").exitStatus, 0);
    EXPECT_EQ(dir.read("game/b.mul"), "shard b");
    const ProgramResult rest = restore();
    // a.mul and c.mul are undone as before and b.mul returns as "patched b". The older "the game's
    // b" has no free name to go back to, so the status is 3 again.
    EXPECT_EQ(rest.exitStatus, 3) << rest.out;
    EXPECT_NE(rest.out.find("Files kept aside that were not put back, as the game directory has "
                            "files of their names: 1, in "),
              std::string::npos)
        << rest.out;
    EXPECT_NE(rest.out.find("/Aside/. First: b.mul\n"), std::string::npos) << rest.out;
    EXPECT_EQ(dir.read("game/b.mul"), "patched b");
    EXPECT_EQ(dir.read("game/a.mul"), "the game's a");
    EXPECT_FALSE(dir.exists("game/c.mul"));
}

TEST_F(Starting, VerifyPrintsALineAWrongFileAndRepairMendsThemWithoutLaunching) {
    dir.write("shard/a.mul", "shard a");
    dir.write("shard/b.mul", "shard b");
    dir.write("shard/c.mul", "shard c");
    writeDataFiles(dataDir, {allFiles("Alpha")});
    ASSERT_EQ(start("Alpha").exitStatus, 0);
    // Installed after the Start above, so a record could come only from a verify that launched the
    // client by mistake.
    const std::string record = installClient();
    dir.write("game/b.mul", "broken");
    std::filesystem::remove(dir.file("game/c.mul"));
    const auto verify = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments{"--data-dir", dataDir, "--verify", "Alpha"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return corvane(arguments);
    };

    const ProgramResult found = verify({});
    // Status 5 tells wrong files apart from a command that could not be carried out, such as the
    // unknown shard below, which gives 2.
    EXPECT_EQ(found.exitStatus, 5) << found.err;
    // a.mul is right and gets no line, but it counts in the total: 2 of 3. The client in the game
    // directory is not a file of the shard and is not counted.
    EXPECT_EQ(found.out,
              "differs: b.mul\nmissing: c.mul\n2 of the 3 files of Alpha are not in "
              "the game directory " +
                  dir.file("game/") + " as the shard has them.\n");
    EXPECT_EQ(dir.read("game/b.mul"), "broken");  // a verify changes nothing

    const ProgramResult repaired = verify({"--repair"});
    EXPECT_EQ(repaired.exitStatus, 0) << repaired.err;
    EXPECT_NE(repaired.out.find("Files copied again into " + dir.file("game/") + ": 2\n"),
              std::string::npos)
        << repaired.out;
    EXPECT_EQ(dir.read("game/b.mul"), "shard b");
    EXPECT_EQ(dir.read("game/c.mul"), "shard c");

    // A second plain verify confirms the repair independently of what the repair said about
    // itself.
    const ProgramResult clean = verify({});
    EXPECT_EQ(clean.exitStatus, 0);
    EXPECT_EQ(clean.out, "The game directory " + dir.file("game/") +
                             " holds all 3 files of Alpha as the shard has them.\n");
    EXPECT_FALSE(dir.exists("client.rec"));  // nothing was launched

    const ProgramResult unknown = corvane({"--data-dir", dataDir, "--verify", "Nobody"});
    EXPECT_EQ(unknown.exitStatus, 2);
}

// A large sparse file keeps the verify busy long enough to be interrupted
// once it is comparing it.
TEST_F(Starting, CtrlCStopsAVerifyWhichSaysSoAndEndsWith130) {
    dir.write("shard/small.mul", "shard small");
    writeDataFiles(dataDir, {allFiles("Alpha")});
    // The Start comes before the huge files exist, or it would have to copy them too.
    ASSERT_EQ(start("Alpha").exitStatus, 0);
    // Gives the verify one line to print before it reaches the huge file, so the test can check
    // that results found before the interrupt are kept.
    dir.write("game/small.mul", "different");
    for (const char* side : {"shard/zz-huge.mul", "game/zz-huge.mul"}) {
        dir.write(side, "");
        // 64 GiB on each side, with hardly any disk space used. Both sides have the same size and
        // read as zeros, so the comparison cannot stop early at a difference. The cast is needed
        // because 64 << 30 does not fit in an int.
        std::filesystem::resize_file(dir.file(side), std::uintmax_t(64) << 30);
    }
    test::RunningProgram verify(CORVANE_PROGRAM, {"--data-dir", dataDir, "--verify", "Alpha"},
                                dir.path(), environment);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Interrupting at once could hit the program before it compares anything, so this waits until
    // the huge file is open. The time limit keeps a failing run from hanging here.
    while (!verify.holdsOpen(dir.file("game/zz-huge.mul")) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    verify.interrupt();
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    EXPECT_EQ(verify.wait(std::chrono::seconds(20)), 130) << verify.errors();
    // The huge file gets no line and no count is given, as its comparison was not finished.
    EXPECT_EQ(verify.output(), "differs: small.mul\nThe verify of Alpha was cancelled.\n");
}

struct CannotStartCase {
    const char* name;
    const char* shard;
    const char* config;  // "none", "empty", "short", "no game dir" or "good"
    const char* said;    // part of the message
};

// Adds the table row to Starting, so the cases share installClient() and start().
class StartRefused : public Starting, public testing::WithParamInterface<CannotStartCase> {};

// Starts from an installation that would work, spoils what the row names, and checks that the
// program stops before its first change: no file copied, no current shard stored, no client run.
TEST_P(StartRefused, EndsWithStatusTwoCopyingAndLaunchingNothing) {
    const CannotStartCase& c = GetParam();
    dir.write("shard/a.mul", "a");
    writeDataFiles(dataDir, {allFiles("Alpha")});
    const std::string config = c.config;
    if (config == "none") {
        ::unlink((dataDir + "/CV10.cfg").c_str());
    } else if (config == "empty" || config == "short") {
        // Opening the file for writing empties it, so "empty" leaves no bytes and "short" leaves
        // one.
        std::ofstream(dataDir + "/CV10.cfg", std::ios::binary) << (config == "short" ? "x" : "");
    } else if (config == "no game dir") {
        // The configuration itself is complete, but the directory it names is never made.
        std::ofstream(dataDir + "/CV10.cfg", std::ios::binary)
            << test::configBytes(dir.file("gone/"), '\0', 0);
    }
    const std::string record = installClient();

    const ProgramResult result = start(c.shard);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_FALSE(dir.exists("game/a.mul"));
    EXPECT_FALSE(dir.exists("data/CV10.cur"));
    // A launched client would write its record on its own time, so its absence is checked after a
    // short wait and not at once.
    EXPECT_FALSE(test::waitForRecord(record, std::chrono::milliseconds(300)).has_value());
}

// The first two rows have a good configuration and a name that is not in the list; "alpha" does
// not find "Alpha", as case counts here. The next three have no usable configuration and get the
// same advice. The last one names a game directory that is not there.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefused,
    testing::Values(
        CannotStartCase{"UnknownShard", "Beta", "good", "\"corvane --list\" shows the shard names"},
        CannotStartCase{"NameDiffersInCase", "alpha", "good", "no shard named \"alpha\""},
        CannotStartCase{"NoConfiguration", "Alpha", "none", "Run Corvane once"},
        CannotStartCase{"EmptyConfiguration", "Alpha", "empty", "Run Corvane once"},
        CannotStartCase{"ShortConfiguration", "Alpha", "short", "Run Corvane once"},
        CannotStartCase{"MissingGameDirectory", "Alpha", "no game dir", "does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
