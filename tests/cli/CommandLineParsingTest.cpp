// The parser on its own: modes, values and the toolkit's options, byte for
// byte. tests/cli/CommandLineTest.cpp runs the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace corvane::cli {
namespace {

// Builds the kind of argv that main receives from a plain list of arguments. The program name goes
// in first, so {"--list"} reaches the parser as two arguments, with "--list" at index 1. The list
// is taken by value because this function changes it.
CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "corvane");
    std::vector<char*> argv;
    // The pointers lead into the strings' own buffers, so the list must not grow or shrink from
    // here on. That is why the program name is inserted before this loop.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // C++ promises main a null pointer at argv[argc]. It is not counted: the count passed below
    // comes from the arguments and is one less than the size of argv.
    argv.push_back(nullptr);
    return parseCommandLine(int(arguments.size()), argv.data());
}

// An option with a value takes the next argument whatever it looks like. "--start --no-wait"
// starts a shard named "--no-wait" and wait stays true; in "--start --sync --no-wait" the name is
// "--sync" and --no-wait acts as an option, so wait is false. In "--start -style -style x" the
// first -style is the shard and the second, with its x, goes to the toolkit.
TEST(CommandLineParsing, ValuesAreTheNextArgumentAndNeverToolkitOptions) {
    const struct {
        std::vector<std::string> arguments;
        // The rows also fix what holds when modes meet: -h wins over --list, and a repeated
        // --start keeps the last name, B.
        Mode mode;
        std::string shard;
        // Empty when --data-dir was not given, which is not the same as a directory with an empty
        // name.
        std::optional<std::string> dataDirectory;
        bool wait;
        std::vector<std::string> toolkit;
    } cases[] = {
        {{}, Mode::Window, "", std::nullopt, true, {}},
        {{"--data-dir", "-reverse"}, Mode::Window, "", "-reverse", true, {}},
        {{"--data-dir=-style", "-style", "fusion", "--reverse"},
         Mode::Window,
         "",
         "-style",
         true,
         {"-style", "fusion", "--reverse"}},
        {{"-platform", "offscreen", "-qwindowtitle=T", "--list"},
         Mode::List,
         "",
         std::nullopt,
         true,
         {"-platform", "offscreen", "-qwindowtitle=T"}},
        {{"--start", "--no-wait"}, Mode::Start, "--no-wait", std::nullopt, true, {}},
        {{"--start", "--sync", "--no-wait"}, Mode::Start, "--sync", std::nullopt, false, {}},
        {{"--start", "-style", "-style", "x"},
         Mode::Start,
         "-style",
         std::nullopt,
         true,
         {"-style", "x"}},
        {{"--create-shortcut", "-platform"},
         Mode::CreateShortcut,
         "-platform",
         std::nullopt,
         true,
         {}},
        {{"--start=Lat\xE9n", "--data-dir", "dd\xFF"}, Mode::Start, "Lat\xE9n", "dd\xFF", true, {}},
        {{"--start", "A", "--start", "B"}, Mode::Start, "B", std::nullopt, true, {}},
        {{"--start", ""}, Mode::Start, "", std::nullopt, true, {}},
        {{"--restore", "--"}, Mode::Restore, "", std::nullopt, true, {}},
        {{"--repair", "--verify", "-x"}, Mode::Verify, "-x", std::nullopt, true, {}},
        {{"-h", "--list"}, Mode::Help, "", std::nullopt, true, {}},
        {{"-v"}, Mode::Version, "", std::nullopt, true, {}},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = parse(c.arguments);
        // The rows have no names, so the printed arguments tell which one failed.
        const std::string shown = testing::PrintToString(c.arguments);
        // A row that the parser refuses fails here first, so its error text is added to this
        // message.
        EXPECT_EQ(parsed.mode, c.mode) << shown << parsed.error;
        EXPECT_EQ(parsed.shard, c.shard) << shown;
        EXPECT_EQ(parsed.dataDirectory, c.dataDirectory) << shown;
        EXPECT_EQ(parsed.wait, c.wait) << shown;
        EXPECT_EQ(parsed.toolkitArguments, c.toolkit) << shown;
    }
}

TEST(CommandLineParsing, ImportAndExportTakeTheirArchives) {
    // --name takes "--list" as its value; read as a mode, it would collide with --import and give
    // BadCommandLine. --update stands before --import to show that the order is free.
    const CommandLine imported =
        parse({"--update", "--import", "-a.zip", "--executable=x.exe", "--name", "--list"});
    EXPECT_EQ(imported.mode, Mode::Import) << imported.error;
    EXPECT_EQ(imported.archive, "-a.zip");
    EXPECT_EQ(imported.shard, "--list");
    EXPECT_EQ(imported.executable, "x.exe");
    EXPECT_TRUE(imported.update);
    const CommandLine plain = parse({"--import", "a.7z"});
    EXPECT_EQ(plain.shard, "");
    EXPECT_EQ(plain.executable, "");
    EXPECT_FALSE(plain.update);
    // With "=" the shard is part of the option and the archive is still the next argument, even
    // when it begins with dashes.
    for (const auto& arguments : {std::vector<std::string>{"--export", "Città", "--out.zip"},
                                  std::vector<std::string>{"--export=Città", "--out.zip"}}) {
        const CommandLine exported = parse(arguments);
        EXPECT_EQ(exported.mode, Mode::Export) << exported.error;
        EXPECT_EQ(exported.shard, "Città");
        EXPECT_EQ(exported.archive, "--out.zip");
    }
}

TEST(CommandLineParsing, OptionsOfAShardTakeTheirItems) {
    // The items run from behind the shard up to --data-dir, which is an option again. Items
    // sharing a key both stay, in the order given, and "argument=" with nothing behind it is a
    // full item.
    const CommandLine set =
        parse({"--set-option", "-A", "argument=-ip", "argument=", "game-dir=g", "--data-dir", "d"});
    EXPECT_EQ(set.mode, Mode::SetOption) << set.error;
    EXPECT_EQ(set.shard, "-A");
    EXPECT_EQ(set.optionItems,
              (std::vector<std::string>{"argument=-ip", "argument=", "game-dir=g"}));
    EXPECT_EQ(set.dataDirectory, "d");
    const CommandLine unset = parse({"--unset-option", "A", "env"});
    EXPECT_EQ(unset.mode, Mode::UnsetOption) << unset.error;
    EXPECT_EQ(unset.optionItems, std::vector<std::string>{"env"});
    const CommandLine shown = parse({"--options=A"});
    EXPECT_EQ(shown.mode, Mode::Options) << shown.error;
    EXPECT_EQ(shown.shard, "A");
    const CommandLine restore = parse({"--game-dir", "-g", "--restore"});
    EXPECT_EQ(restore.mode, Mode::Restore) << restore.error;
    EXPECT_EQ(restore.gameDirectory, "-g");
    // The directory is optional, so without --game-dir it has no value and tests as false.
    EXPECT_FALSE(parse({"--restore"}).gameDirectory);
    // After "--", everything is the client's, options and "--" included.
    const CommandLine start =
        parse({"--start", "A", "--no-wait", "--", "--list", "--", "a b", "", "-style", "x"});
    EXPECT_EQ(start.mode, Mode::Start) << start.error;
    EXPECT_FALSE(start.wait);
    // The first "--" separates and is dropped; the second is an argument like its neighbours. "a
    // b" stays one argument and the empty one is kept, so six remain.
    EXPECT_EQ(start.clientArguments,
              (std::vector<std::string>{"--list", "--", "a b", "", "-style", "x"}));
    // In front of the "--", "-style x" would have gone to the toolkit.
    EXPECT_TRUE(start.toolkitArguments.empty());
}

TEST(CommandLineParsing, UpdatesTakeTheirShardsServersAndFolders) {
    const CommandLine synced = parse({"--sync", "--Città"});
    EXPECT_EQ(synced.mode, Mode::Sync);
    EXPECT_EQ(synced.shard, "--Città");
    const CommandLine subscribed =
        parse({"--subscribe", "A", "https://x.example/m.json", "--key=RWQ"});
    EXPECT_EQ(subscribed.mode, Mode::Subscribe);
    EXPECT_EQ(subscribed.shard, "A");
    EXPECT_EQ(subscribed.url, "https://x.example/m.json");
    EXPECT_EQ(subscribed.key, "RWQ");
    EXPECT_TRUE(parse({"--start", "A", "--offline"}).offline);
    EXPECT_FALSE(parse({"--start", "A"}).offline);
    // --offline needs no mode beside it, as the window accepts it too; with --sync it is refused.
    const CommandLine window = parse({"--offline", "-style", "fusion"});
    EXPECT_EQ(window.mode, Mode::Window);
    EXPECT_TRUE(window.offline);
    // --version names the version published, not the program's.
    const CommandLine published = parse({"--version", "12", "--publish", "in", "out", "--name", "A",
                                         "--executable", "c.exe", "--valid-days", "7"});
    EXPECT_EQ(published.mode, Mode::Publish) << published.error;
    EXPECT_EQ(published.version, 12u);
    EXPECT_EQ(published.folder, "in");
    EXPECT_EQ(published.out, "out");
    EXPECT_EQ(published.shard, "A");
    EXPECT_EQ(published.executable, "c.exe");
    EXPECT_EQ(published.validDays, 7u);
    // With no --publish in the line, --version needs no number and is a mode of its own.
    EXPECT_EQ(parse({"--version"}).mode, Mode::Version);
}

// A refused line gives the mode BadCommandLine and one message. Options that depend on a mode are
// refused without it, so "--start A --update" fails although both options exist.
TEST(CommandLineParsing, BadCommandLinesSayWhatIsWrong) {
    // Shared by the rows that name two modes. A new mode that excludes the others changes this
    // text.
    const char* const OneAtATime =
        "--list, --start, --create-shortcut, --restore, --verify, --import, --export, --options, "
        "--set-option, --unset-option, --publish, --sync and --subscribe go one at a time.";
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--start"}, "missing value after --start."},
        {{"--list=x"}, "--list takes no value."},
        {{"-x"}, "unknown option \"-x\"."},
        {{"-reverse=1"}, "unknown option \"-reverse=1\"."},
        {{"--Start", "A"}, "unknown option \"--Start\"."},
        {{"stray"}, "unexpected argument \"stray\"."},
        {{"-"}, "unexpected argument \"-\"."},
        {{"--", "--list"}, "unexpected argument \"--list\"."},
        {{"--list", "--restore"}, OneAtATime},
        {{"--verify", "A", "--start", "A"}, OneAtATime},
        {{"--import", "a.zip", "--export", "A", "b.zip"}, OneAtATime},
        {{"--export", "A"}, "missing value after --export A."},
        {{"--start", "A", "--update"}, "--update goes with --import."},
        {{"--executable", "x.exe"}, "--executable goes with --import or --publish."},
        {{"--no-wait"}, "--no-wait goes with --start."},
        {{"--start", "A", "--repair"}, "--repair goes with --verify."},
        {{"--list", "caf\xE9"}, "unexpected argument \"caf\xE9\"."},
        {{"--set-option", "A"}, "missing KEY=VALUE after --set-option A."},
        {{"--set-option", "A", "--list"}, "missing KEY=VALUE after --set-option A."},
        {{"--unset-option", "A"}, "missing value after --unset-option A."},
        {{"--options", "A", "--set-option", "A", "env=X=1"}, OneAtATime},
        {{"--verify", "A", "--", "x"}, "unexpected argument \"x\"."},
        {{"--game-dir", "/g"}, "--game-dir goes with --restore."},
        {{"--start", "A", "--game-dir", "/g"}, "--game-dir goes with --restore."},
        {{"--publish", "dir", "out", "--list"}, OneAtATime},
        {{"--sync", "A", "--start", "A"}, OneAtATime},
        {{"--sync", "A", "--offline"}, "--offline goes with --start or the window."},
        {{"--subscribe", "A", "https://x/m.json"},
         "--subscribe takes the operator's key with --key."},
        {{"--key", "RW"}, "--subscribe takes the operator's key with --key."},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = parse(c.arguments);
        EXPECT_EQ(parsed.mode, Mode::BadCommandLine) << testing::PrintToString(c.arguments);
        // The whole message is compared, so a change of wording in the parser must be made in the
        // table too.
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace corvane::cli
