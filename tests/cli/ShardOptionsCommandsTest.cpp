// A shard's options on the command line, run as real processes: set, listed
// and removed in the side file; a Start that passes them to a client that
// records what it got, copying into a game directory of the shard's own,
// which the verify and the restore then work on; two such Starts at once; a
// damaged side file in each way; the designed data files untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"
#include "support/DesktopEntryReading.h"
#include "support/ProgramRun.h"
#include "support/RunRecord.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using test::ProgramResult;

// Each argument as a client must get it.
const std::vector<std::string> HardArguments = {
    "with space", "", "say \"hi\"", "'single'", "back\\slash\\", "$HOME `id` *", "Città 𝄞", "-x"};

class ShardOptionsCommands : public testing::Test {
protected:
    ShardOptionsCommands() {
        for (const char* folder : {"home", "bin", "game", "own", "other", "alpha", "beta"}) {
            ::mkdir(dir.file(folder).c_str(), 0755);
        }
        dir.write("alpha/map.mul", "alpha's map");
        dir.write("beta/map.mul", "beta's map");
        dir.write("game/map.mul", "the game's map");
        dir.write("own/map.mul", "own game's map");
        dir.write("other/map.mul", "other game's map");
        std::filesystem::create_directories(dataDir);
        ShardRegistry registry;
        registry.append({"Alpha", "client", true, dir.file("alpha/"), {}});
        registry.append({"Beta", "client", true, dir.file("beta/"), {}});
        // The byte E0 alone is not valid UTF-8. This shard shows that such a name can still be
        // listed byte for byte, while the side file refuses to hold options for it.
        registry.append({"Citt\xe0", "client", true, dir.file("alpha/"), {}});
        saveShardList(dataDir + "/Shards.zem", registry);
        // This makes game/ the configured game directory, the one used when neither the shard's
        // options nor --game-dir name another.
        std::ofstream(dataDir + "/CV10.cfg", std::ios::binary)
            << test::configBytes(dir.file("game/"), 'F', 0);
        // Beta is the current shard at first, so that a Start of Alpha makes a visible change to
        // CV10.cur.
        std::ofstream(dataDir + "/CV10.cur", std::ios::binary) << test::currentBytes("Beta", '\0');
        // Must come last: it reads the three files that the lines above write.
        designed = designedFiles();
    }

    // Takes its arguments by value because it puts --data-dir in front of them. The program runs
    // in the temporary directory, so a relative folder such as "own" means the fixture's own/.
    ProgramResult corvane(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--data-dir", dataDir});
        return test::runProgram(CORVANE_PROGRAM, arguments, environment, dir.path());
    }
    // The bytes of Shards.zem, CV10.cfg and CV10.cur.
    std::vector<std::string> designedFiles() const {
        std::vector<std::string> bytes;
        for (const char* name : {"data/Shards.zem", "data/CV10.cfg", "data/CV10.cur"}) {
            bytes.push_back(dir.read(name));
        }
        return bytes;
    }
    // A client in `gameDir` that records how it ran, and its record's path.
    std::string installClient(const std::string& gameDir) const {
        // The record is written beside the game directory, not into it, so it is not among the
        // game's files. The names in braces are the environment variables to record.
        test::writeRecordingProgram(dir.file(gameDir + "/client"), dir.file(gameDir + ".rec"), 0755,
                                    {"CORVANE_TEST_ENV", "WINEPREFIX"});
        return dir.file(gameDir + ".rec");
    }
    // Sets options of Alpha and expects the program to succeed without printing anything. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void setOptions(const std::vector<std::string>& items) const {
        std::vector<std::string> arguments = {"--set-option", "Alpha"};
        arguments.insert(arguments.end(), items.begin(), items.end());
        const ProgramResult set = corvane(arguments);
        ASSERT_EQ(set.exitStatus, 0) << set.err;
        EXPECT_EQ(set.out + set.err, "");
    }

    // Members are initialized in the order they are declared: dataDir and environment are built
    // from dir, so dir must stay above them.
    test::TempDir dir;
    const std::string dataDir = dir.file("data");
    std::map<std::string, std::string> environment{{"HOME", dir.file("home")},
                                                   {"XDG_DATA_HOME", dir.file("xdg")},
                                                   {"PATH", dir.file("bin") + ":/usr/bin:/bin"}};
    std::vector<std::string> designed;
};

TEST_F(ShardOptionsCommands, AreSetListedReplacedAndRemovedWithoutTouchingTheDataFiles) {
    // No side file exists yet; a shard without options prints nothing.
    EXPECT_EQ(corvane({"--options", "Alpha"}).out, "");
    // A relative folder is taken from where the program was started.
    setOptions({"argument=-ip", "env=CORVANE_TEST_ENV=one", "argument=127.0.0.1", "game-dir=own",
                "update-url=https://shard.example/manifest", "update-downloads=4"});
    // The listing has an order of its own, not the order given: env was the second item but comes
    // after game-dir. The two arguments keep their order between them, and the relative "own" has
    // become a full path with a slash at its end.
    EXPECT_EQ(corvane({"--options", "Alpha"}).out,
              "argument=-ip\n"
              "argument=127.0.0.1\n"
              "game-dir=" +
                  dir.file("own/") +
                  "\n"
                  "env=CORVANE_TEST_ENV=one\n"
                  "update-url=https://shard.example/manifest\n"
                  "update-downloads=4\n");
    // The number is stored as a bare TOML integer, without quotes.
    EXPECT_NE(dir.read("data/ShardOptions.toml").find("\nupdate-downloads = 4\n"),
              std::string::npos);
    // The items of a list given together replace it; the other keys stay.
    setOptions({"argument=-fullscreen", "argument="});
    ASSERT_EQ(corvane({"--unset-option", "Alpha", "update-url"}).exitStatus, 0);
    ASSERT_EQ(corvane({"--unset-option", "Alpha", "update-downloads"}).exitStatus, 0);
    ASSERT_EQ(corvane({"--unset-option", "Alpha", "wrapper"}).exitStatus, 0);  // not set: no fault
    // "argument=" adds one empty argument and does not clear the list, so it is listed as a line
    // of its own. The two earlier arguments are gone, while game-dir and env, not named in the
    // second call, are still there.
    EXPECT_EQ(corvane({"--options", "Alpha"}).out,
              "argument=-fullscreen\n"
              "argument=\n"
              "game-dir=" +
                  dir.file("own/") +
                  "\n"
                  "env=CORVANE_TEST_ENV=one\n");
    EXPECT_EQ(corvane({"--options", "Beta"}).out, "");
    EXPECT_EQ(designedFiles(), designed);
    const std::string side = dir.read("data/ShardOptions.toml");
    EXPECT_NE(side.find("[shards.Alpha]"), std::string::npos) << side;
    EXPECT_EQ(corvane({"--list"}).out, "Alpha\nBeta\nCitt\xe0\n");
}

TEST_F(ShardOptionsCommands, ValuesTheirKeysRefuseChangeNothing) {
    // One valid option is set first, so that there is a side file whose bytes the refused commands
    // could change.
    setOptions({"argument=kept"});
    const std::string side = dir.read("data/ShardOptions.toml");
    // Each case pairs a command with a part of the message it must print. In the case with
    // "argument=y" and "game-dir=missing" the first item is good and the second is not: neither
    // may be stored, so a command takes effect whole or not at all. The update-downloads cases
    // test both ends of the range, 0 and 17, and spellings that a lenient number parser would
    // accept, such as "04", " 4" and "4x".
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--set-option", "Gamma", "argument=x"}, "there is no shard named \"Gamma\""},
        {{"--set-option", "Alpha", "arguments=x"}, "there is no option \"arguments\""},
        {{"--set-option", "Alpha", "argument"}, "\"argument\" is no KEY=VALUE"},
        {{"--set-option", "Alpha", "argument=y", "game-dir=missing"}, "the folder does not exist"},
        {{"--set-option", "Alpha", "game-dir=own", "game-dir=other"}, "it was given twice"},
        {{"--set-option", "Alpha", "env=NOVALUE"}, "it is not NAME=VALUE"},
        {{"--set-option", "Alpha", "update-url=ftp://shard.example/"},
         "it is not an http or https address"},
        {{"--set-option", "Alpha", "update-key=RWQ"}, "it is not a minisign public key"},
        {{"--set-option", "Alpha", "update-downloads=0"}, "it is not a whole number from 1 to 16"},
        {{"--set-option", "Alpha", "update-downloads=17"}, "it is not a whole number from 1 to 16"},
        {{"--set-option", "Alpha", "update-downloads=04"}, "it is not a whole number from 1 to 16"},
        {{"--set-option", "Alpha", "update-downloads= 4"}, "it is not a whole number from 1 to 16"},
        {{"--set-option", "Alpha", "update-downloads=4x"}, "it is not a whole number from 1 to 16"},
        {{"--set-option", "Alpha", "update-downloads="}, "it is empty"},
        {{"--set-option", "Alpha", "argument=a\tb"}, "it holds a control character"},
        {{"--set-option", "Citt\xe0", "argument=x"}, "its name is not UTF-8 text"},
        {{"--unset-option", "Alpha", "nothing"}, "there is no option \"nothing\""},
        {{"--options", "Gamma"}, "there is no shard named \"Gamma\""},
    };
    // The cases share one side file, so a case that changed it would make the later ones fail too;
    // the message names the case.
    for (const auto& c : cases) {
        const ProgramResult result = corvane(c.arguments);
        EXPECT_EQ(result.exitStatus, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(dir.read("data/ShardOptions.toml"), side) << c.says;
    }
    EXPECT_EQ(designedFiles(), designed);
}

// One damaged side file. `name` becomes part of the test's name, so it may hold only letters,
// digits and underscores and must differ from the others. `says` continues the message right after
// the file's path.
struct Damage {
    const char* name;
    std::string text;
    const char* says;  // where and why
};

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class DamagedSideFile : public ShardOptionsCommands, public testing::WithParamInterface<Damage> {};

// A damaged side file is named with its line; the modes that need options
// do nothing and end with status 2; those that do not still work.
TEST_P(DamagedSideFile, StopsTheModesThatNeedOptionsAndNoOthers) {
    // Written directly, since the program's own commands refuse such values.
    dir.write("data/ShardOptions.toml", GetParam().text);
    // The client is there so that a Start that went ahead in spite of the damage would leave
    // game.rec, which is checked for below.
    const std::string record = installClient("game");
    const std::string expected =
        "corvane: The shard options file " + dataDir + "/ShardOptions.toml " + GetParam().says;
    // Setting and unsetting are among the modes that must stop: writing the file anew from a
    // damaged one could lose what the player had in it.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--start", "Alpha", "--no-wait"},
                                               {"--verify", "Alpha"},
                                               {"--options", "Alpha"},
                                               {"--set-option", "Alpha", "argument=x"},
                                               {"--unset-option", "Alpha", "argument"},
                                               {"--export", "Alpha", dir.file("alpha.zip")}}) {
        const ProgramResult result = corvane(arguments);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0];
        // rfind with position 0 can match only at the start, so this asks that the error output
        // begins with the expected text. What follows may vary, such as the line number in the
        // Syntax case.
        EXPECT_EQ(result.err.rfind(expected, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "") << arguments[0];
    }
    // The damaged file stays byte for byte as it was, for the player to mend.
    EXPECT_EQ(dir.read("data/ShardOptions.toml"), GetParam().text);
    EXPECT_EQ(designedFiles(), designed);
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
    EXPECT_FALSE(dir.exists("alpha.zip"));
    EXPECT_FALSE(dir.exists("game.rec"));
    EXPECT_EQ(corvane({"--list"}).out, "Alpha\nBeta\nCitt\xe0\n");
    // A restore without a shard's name needs no options, so it ends with 0 here although there is
    // nothing to put back.
    const ProgramResult restored = corvane({"--restore"});
    EXPECT_EQ(restored.exitStatus, 0) << restored.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSideFile,
    testing::Values(
        Damage{"Syntax", "[shards.Alpha]\nargument = [\n", "is damaged at line "},
        Damage{"WrongType", "\n[shards.Alpha]\ngame-dir = 3\n",
               "is damaged at line 3: game-dir must be a text"},
        Damage{"BadValue", "[shards.Alpha]\nenv = ['X=1', 'nothing']\n",
               "is damaged at line 2: env: it is not NAME=VALUE"},
        Damage{"NotUtf8", "[shards.Alpha]\nargument = ['\xe0']\n", "is damaged at line 2"},
        Damage{"LaterVersion", "version = 9\n", "is damaged at line 1: version must be 1"},
        Damage{"TooLarge", std::string(LongestShardOptionsFile + 1, '#'),
               "cannot be used: it is larger"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShardOptionsCommands, StartPassesTheOptionsAndCopiesIntoTheShardsOwnGameDirectory) {
    const std::string record = installClient("own");
    std::vector<std::string> items = {"game-dir=" + dir.file("own"),
                                      "env=CORVANE_TEST_ENV=%GAMEDIR% and %SHARDDIR%",
                                      "argument=-path=%GAMEDIR%"};
    // These come back unchanged in the client's record, which shows that no shell splits, expands
    // or unquotes them on the way.
    for (const std::string& argument : HardArguments) {
        items.push_back("argument=" + argument);
    }
    setOptions(items);
    // What follows "--" goes to the client for this Start, after the shard's own arguments, and
    // its placeholders are filled in as well.
    const ProgramResult started =
        corvane({"--start", "Alpha", "--no-wait", "--", "--extra", "a b", "%SHARDDIR%"});
    ASSERT_EQ(started.exitStatus, 0) << started.err;
    // The client runs on its own after the program has ended, so its record may appear a little
    // later.
    const auto ran = test::waitForRecord(record);
    ASSERT_TRUE(ran.has_value());
    // The placeholders become folders without a slash at the end: "-path=%GAMEDIR%" arrives as
    // "-path=" and the path of own.
    std::vector<std::string> expected = {"-path=" + dir.file("own")};
    expected.insert(expected.end(), HardArguments.begin(), HardArguments.end());
    expected.insert(expected.end(), {"--extra", "a b", dir.file("alpha")});
    EXPECT_EQ(ran->arguments, expected);
    EXPECT_EQ(ran->environment.at("CORVANE_TEST_ENV"),
              dir.file("own") + " and " + dir.file("alpha"));
    EXPECT_EQ(ran->directory, dataDir);  // the launcher's, as designed
    EXPECT_EQ(dir.read("own/map.mul"), "alpha's map");
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");  // the configured one untouched
    EXPECT_EQ(dir.read("data/CV10.cur"), test::currentBytes("Alpha", '\0'));

    // The verify and the restore work on the shard's own game directory.
    EXPECT_EQ(corvane({"--verify", "Alpha"}).exitStatus, 0);
    // Changing the shard's file after the copy makes the copy in own/ differ from it. Status 5 and
    // the file's name show that the verify compared own/, not the configured directory.
    dir.write("alpha/map.mul", "alpha's new map");
    const ProgramResult verified = corvane({"--verify", "Alpha"});
    EXPECT_EQ(verified.exitStatus, 5);
    EXPECT_NE(verified.out.find("differs: map.mul"), std::string::npos) << verified.out;
    // Without --game-dir the restore works on the configured game/, where this test copied
    // nothing.
    EXPECT_EQ(corvane({"--restore"}).out, "Nothing to restore in " + dir.file("game/") + "\n");
    const ProgramResult restored = corvane({"--restore", "--game-dir", "own"});
    EXPECT_EQ(restored.exitStatus, 0) << restored.err;
    // Alpha holds just map.mul, and own/ had a file of that name: one original is put back and no
    // added file is removed.
    EXPECT_EQ(restored.out, "Restored " + dir.file("own/") +
                                ": original files put back: 1, added files removed: 0\n");
    EXPECT_EQ(dir.read("own/map.mul"), "own game's map");
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
    // A relative --game-dir is also taken from where the program was started, and the message
    // gives the full path.
    const ProgramResult missing = corvane({"--restore", "--game-dir", "gone"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.err.find(dir.file("gone/") + "\" does not exist"), std::string::npos)
        << missing.err;
}

TEST_F(ShardOptionsCommands, AWindowsClientRunsInItsWinePrefixUnderItsWrapper) {
    // Stand-ins that record: the wrapper, which here runs nothing further.
    test::writeRecordingProgram(dir.file("bin/gamemoderun"), dir.file("wrapper.rec"), 0755,
                                {"WINEPREFIX"});
    // Stands in for wine. Since the wrapper runs nothing further, it just has to be found on the
    // PATH.
    test::writeRecordingProgram(dir.file("bin/wine"), dir.file("wine.rec"));
    // The client has no execute permission, as it is handed to wine as an argument and not run
    // itself.
    dir.write("game/client.exe", "MZ");
    ::chmod(dir.file("game/client.exe").c_str(), 0644);
    ShardRegistry registry;
    // This list replaces the fixture's three shards. The flag is false here, where the fixture's
    // shards have true, and the client is launched through wine.
    registry.append({"Alpha", "client.exe", false, "", {}});
    saveShardList(dataDir + "/Shards.zem", registry);
    setOptions({"wine-prefix=" + dir.file("wine/alpha"), "wrapper=gamemoderun", "argument=-ip",
                "argument=a b"});
    ASSERT_EQ(corvane({"--start", "Alpha", "--no-wait"}).exitStatus, 0);
    const auto ran = test::waitForRecord(dir.file("wrapper.rec"));
    ASSERT_TRUE(ran.has_value());
    // The wrapper gets the full path of wine, then that of the client, then the shard's arguments;
    // "a b" is still one argument.
    EXPECT_EQ(ran->arguments,
              (std::vector<std::string>{dir.file("bin/wine"), dir.file("game/client.exe"), "-ip",
                                        "a b"}));
    EXPECT_EQ(ran->environment.at("WINEPREFIX"), dir.file("wine/alpha"));
    EXPECT_TRUE(dir.exists("wine/alpha"));  // made on the first launch
}

// Two shards with game directories of their own, started at once: each
// copies into its own and launches its own client; each store is its own.
TEST_F(ShardOptionsCommands, TwoShardsWithTheirOwnGameDirectoriesStartAtOnce) {
    const std::string ownRecord = installClient("own");
    const std::string otherRecord = installClient("other");
    setOptions({"game-dir=own", "argument=alpha"});
    // setOptions() works on Alpha alone, so Beta's options are set by a direct call.
    ASSERT_EQ(corvane({"--set-option", "Beta", "game-dir=other", "argument=beta"}).exitStatus, 0);
    // "--start" stands last, so that the shard's name can be appended as its value.
    const std::vector<std::string> common = {"--data-dir", dataDir, "--no-wait", "--start"};
    auto arguments = [&](const char* name) {
        std::vector<std::string> all = common;
        all.emplace_back(name);
        return all;
    };
    // Both programs are started before either is waited for, so that their Starts can overlap.
    test::RunningProgram alpha(CORVANE_PROGRAM, arguments("Alpha"), dir.path(), environment);
    test::RunningProgram beta(CORVANE_PROGRAM, arguments("Beta"), dir.path(), environment);
    EXPECT_EQ(alpha.wait(std::chrono::seconds(30)), 0) << alpha.errors();
    EXPECT_EQ(beta.wait(std::chrono::seconds(30)), 0) << beta.errors();
    const auto alphaRan = test::waitForRecord(ownRecord);
    const auto betaRan = test::waitForRecord(otherRecord);
    ASSERT_TRUE(alphaRan && betaRan);
    // Each client recorded its own shard's argument, so the options were not mixed up between the
    // two.
    EXPECT_EQ(alphaRan->arguments, std::vector<std::string>{"alpha"});
    EXPECT_EQ(betaRan->arguments, std::vector<std::string>{"beta"});
    EXPECT_EQ(dir.read("own/map.mul"), "alpha's map");
    EXPECT_EQ(dir.read("other/map.mul"), "beta's map");
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
    // Each restore names one game directory and puts back the originals of that one.
    for (const char* game : {"own", "other"}) {
        EXPECT_EQ(corvane({"--restore", "--game-dir", game}).exitStatus, 0);
    }
    EXPECT_EQ(dir.read("own/map.mul"), "own game's map");
    EXPECT_EQ(dir.read("other/map.mul"), "other game's map");
}

TEST_F(ShardOptionsCommands, AShortcutStartsTheShardWithItsOptions) {
    const std::string record = installClient("own");
    setOptions({"game-dir=own", "argument=from the shortcut"});
    const ProgramResult written = corvane({"--create-shortcut", "Alpha"});
    ASSERT_EQ(written.exitStatus, 0) << written.err;
    // The program prints some text, ": " and the path of the entry, then a newline. This keeps
    // what follows the first ": ", and the next line drops the newline.
    const std::string entry = written.out.substr(written.out.find(": ") + 2);
    std::ifstream in(entry.substr(0, entry.size() - 1));
    std::ostringstream text;
    text << in.rdbuf();
    // The Exec value is encoded twice: first the escapes of a desktop entry's string are undone,
    // then the quoting of its arguments, as a desktop would do it.
    std::vector<std::string> exec =
        test::execArguments(test::unescapeString(test::desktopEntryKeys(text.str()).at("Exec")));
    // Added for the test, so that the program does not wait for the launch.
    exec.emplace_back("--no-wait");
    const std::string program = exec.front();
    // Run directly and not through corvane(), which would add --data-dir: the shortcut's command
    // must itself lead to the right data directory.
    const ProgramResult started =
        test::runProgram(program, {exec.begin() + 1, exec.end()}, environment, dir.path());
    ASSERT_EQ(started.exitStatus, 0) << started.err;
    const auto ran = test::waitForRecord(record);
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->arguments, std::vector<std::string>{"from the shortcut"});
    EXPECT_EQ(dir.read("own/map.mul"), "alpha's map");
}

// The shard's own options go with an exported archive; the player's own
// (the game directory, the wrapper) stay on the machine.
TEST_F(ShardOptionsCommands, ExportAndImportCarryTheShardsOwnOptions) {
    // The list mixes both kinds: game-dir and wrapper belong to the player, the others to the
    // shard.
    setOptions({"argument=-ip", "argument=127.0.0.1", "env=CORVANE_TEST_ENV=1", "game-dir=own",
                "wrapper=gamemoderun", "update-url=https://shard.example/"});
    ASSERT_EQ(corvane({"--export", "Alpha", dir.file("alpha.zip")}).exitStatus, 0);
    // A second data directory plays another machine, so the options shown there can have come only
    // from the archive.
    const std::string elsewhere = dir.file("elsewhere");
    const ProgramResult imported = test::runProgram(
        CORVANE_PROGRAM,
        {"--data-dir", elsewhere, "--import", dir.file("alpha.zip"), "--name", "Imported"},
        environment, dir.path());
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    // corvane() always names the fixture's data directory, so the program is run directly for this
    // one.
    const ProgramResult shown =
        test::runProgram(CORVANE_PROGRAM, {"--data-dir", elsewhere, "--options", "Imported"},
                         environment, dir.path());
    // game-dir and wrapper are missing, and the rest arrive with their values and the order of the
    // arguments kept.
    EXPECT_EQ(shown.out,
              "argument=-ip\nargument=127.0.0.1\nenv=CORVANE_TEST_ENV=1\n"
              "update-url=https://shard.example/\n");
}

}  // namespace
}  // namespace corvane
