// --create-shortcut run as a real process: its desktop entries checked by
// desktop-file-validate, read back as a desktop does and run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/ShardListFile.h"
#include "support/DesktopEntryReading.h"
#include "support/HostileNames.h"
#include "support/ProgramRun.h"
#include "support/RunRecord.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using test::ProgramResult;

// --create-shortcut as a process, in a data directory with every hostile name.
class CreateShortcut : public testing::Test {
protected:
    // Each test gets its own tree: a home directory and a "data" directory listing every hostile
    // name. Nothing is made under "xdg", so whatever turns up there was put there by the test
    // itself or by the program.
    CreateShortcut() {
        ::mkdir(dir.file("home").c_str(), 0755);
        writeShardList(dir.file("data"));
    }
    // Replaces nothing in the other directories: a test may call this again with a new dataDir to
    // have a second list beside the first. Every entry points at the same "shard/" directory, so
    // only name and exe tell the shards apart.
    void writeShardList(const std::string& dataDir,
                        const std::vector<std::string>& names = test::HostileShardNames,
                        const std::string& exe = "client.exe") const {
        std::filesystem::create_directories(dataDir);
        ShardRegistry registry;
        for (const std::string& name : names) {
            registry.append({name, exe, true, dir.file("shard/"), {}});
        }
        saveShardList(dataDir + "/Shards.zem", registry);
    }
    // The program runs in dir.path(), which is what makes a relative "--data-dir data" mean
    // dir.file("data").
    ProgramResult create(const std::vector<std::string>& arguments) const {
        return test::runProgram(CORVANE_PROGRAM, arguments, environment, dir.path());
    }
    // The entry's file, as the program reports it.
    std::string entryPath(const ProgramResult& result) const {
        // Call this only after a run that ended with status 0. A failed EXPECT does not stop the
        // function, and substr throws std::out_of_range when the output is shorter than the
        // prefix.
        const std::string prefix = "Desktop shortcut written: ";
        EXPECT_EQ(result.out.rfind(prefix, 0), 0u) << result.out;
        std::string path = result.out.substr(prefix.size());
        path.pop_back();  // the line end
        EXPECT_EQ(path.rfind(dir.file("xdg/applications/"), 0), 0u) << path;
        return path;
    }
    // An entry that cannot be opened gives an empty text here, so the failure shows up later, in
    // the checks on its keys.
    std::string entryText(const ProgramResult& result) const {
        std::ifstream in(entryPath(result), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay declared before environment, whose initialiser calls dir.file().
    test::TempDir dir;
    std::map<std::string, std::string> environment{
        {"HOME", dir.file("home")}, {"XDG_DATA_HOME", dir.file("xdg")}, {"PATH", "/usr/bin:/bin"}};
};

TEST_F(CreateShortcut, HostileNamesGiveValidEntriesThatStartExactlyThatShard) {
    for (const std::string& name : test::HostileShardNames) {
        SCOPED_TRACE(name);
        const ProgramResult result = create({"--data-dir", "data", "--create-shortcut", name});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const std::string text = entryText(result);
        const auto keys = test::desktopEntryKeys(text);

        // Written where the desktop looks, and accepted by its validator.
        const ProgramResult validated = test::runProgram(
            "/usr/bin/desktop-file-validate", {entryPath(result)}, environment, dir.path());
        EXPECT_EQ(validated.exitStatus, 0) << validated.out << validated.err << text;
        // The validator can print warnings and still exit with 0, so its silence is checked as
        // well.
        EXPECT_EQ(validated.out + validated.err, "") << text;

        // Name carries one layer of escaping, Exec two: the string escapes come off first, and
        // only then can the quoted arguments be split.
        EXPECT_EQ(test::unescapeString(keys.at("Name")), name);
        EXPECT_EQ(keys.at("Icon"), "corvane");
        EXPECT_EQ(keys.at("Type"), "Application");
        // The program is not on this PATH, so the entry names its full path;
        // the data directory is not the default one, so it is passed.
        EXPECT_EQ(test::execArguments(test::unescapeString(keys.at("Exec"))),
                  std::vector<std::string>(
                      {CORVANE_PROGRAM, "--data-dir", dir.file("data"), "--start", name}));
    }
}

TEST_F(CreateShortcut, DefaultDataDirectoryAndProgramOnThePathGiveTheShortForm) {
    // With XDG_DATA_HOME set to "xdg", this is the directory the program uses when no --data-dir
    // is given.
    writeShardList(dir.file("xdg/corvane"));
    const std::string program = CORVANE_PROGRAM;
    // Cuts at the last slash, so "/build/corvane" would put "/build" first on the PATH. It has to
    // be set before create(), which passes environment on.
    environment["PATH"] = program.substr(0, program.rfind('/')) + ":/usr/bin:/bin";
    const ProgramResult result = create({"--create-shortcut", "Two  spaces inside"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(test::desktopEntryKeys(entryText(result)).at("Exec"),
              "corvane --start \"Two  spaces inside\"");
}

TEST_F(CreateShortcut, UnknownOrUnfitNamesWriteNothingAndEndWithStatusTwo) {
    for (const char* name : {"Nobody", "plain", "\xff"}) {
        const ProgramResult result = create({"--data-dir", "data", "--create-shortcut", name});
        EXPECT_EQ(result.exitStatus, 2) << name;
        EXPECT_NE(result.err.find("corvane --list"), std::string::npos) << result.err;
    }
    // A shard whose name is not UTF-8 (Windows-1252 here) is found, but a
    // desktop entry cannot hold its name.
    writeShardList(dir.file("latin"), {"Lat\xE9n"});
    // The byte E9 opens a three-byte sequence in UTF-8, and "n" cannot continue one. In the
    // literal, the hex escape ends at "n" because that is no hex digit; a letter from a to f there
    // would be swallowed.
    const ProgramResult refused = create({"--data-dir", "latin", "--create-shortcut", "Lat\xE9n"});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err,
              "corvane: no shortcut for \"Lat\xE9n\": the name is empty, not UTF-8 or holds "
              "control characters\n");
    // Checked after all four refusals, so not even an empty directory may be left by any of them.
    EXPECT_FALSE(dir.exists("xdg/applications"));
}

TEST_F(CreateShortcut, TheEntryOfAShardNamedLikeAToolkitOptionStartsIt) {
    for (const char* directory : {"game", "shard"}) {
        std::filesystem::create_directories(dir.file(directory));
    }
    dir.write("shard/a.mul", "the shard's a");
    writeShardList(dir.file("configured"), {"-style"}, "client");
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the program runs.
    std::ofstream(dir.file("configured/CV10.cfg"), std::ios::binary)
        << test::configBytes(dir.file("game/"), '\0', 0);
    test::writeRecordingProgram(dir.file("game/client"), dir.file("client.rec"));

    const ProgramResult result =
        create({"--data-dir", "configured", "--create-shortcut", "-style"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Run the entry's command as the desktop does.
    const std::vector<std::string> exec = test::execArguments(
        test::unescapeString(test::desktopEntryKeys(entryText(result)).at("Exec")));
    // front() and begin() + 1 below need at least one element.
    ASSERT_FALSE(exec.empty());
    // Started from "home" instead of dir.path(), so the entry works only if it holds the full path
    // of "configured"; the relative one given above would not resolve here.
    const ProgramResult started = test::runProgram(exec.front(), {exec.begin() + 1, exec.end()},
                                                   environment, dir.file("home"));
    EXPECT_EQ(started.exitStatus, 0) << started.err;
    EXPECT_EQ(dir.read("game/a.mul"), "the shard's a");
    // The client is a process of its own, so its record is waited for, not expected at once.
    EXPECT_TRUE(test::waitForRecord(dir.file("client.rec")).has_value());
    EXPECT_EQ(dir.read("configured/CV10.cur"), test::currentBytes("-style", '\0'));
}

}  // namespace
}  // namespace corvane
