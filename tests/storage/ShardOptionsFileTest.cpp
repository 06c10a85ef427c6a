// The side file of shard options: what it holds comes back as it was, keys
// of a later version included, and a file out of order is refused with its
// line and changes nothing.
#include <gtest/gtest.h>

#include "platform/PathRules.h"
#include "storage/ShardOptionsFile.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

// Checks shard options at two levels: parsing and formatting of text in memory, then loading and
// changing the file in a temporary directory. someOptions gives a record full of awkward values,
// used by the text round trip and again by the tests on disk. The refused inputs are rows of one
// case table run through a single test body, which checks the line, path and message of the error.
// Each test builds its own table or directory, so they can run in any order.
constexpr bool OnWindows = path::NativeStyle == path::Style::Windows;
// Ends in a separator because the hand-written file test cuts off the last character and expects
// to get it back. It is in the native style, since a game-dir that is not a full path is refused.
const std::string Folder = OnWindows ? "C:\\Games\\Alpha\\" : "/games/alpha/";

ShardOptions someOptions() {
    ShardOptions options;
    // Each value strains the quoting: an empty text, double quotes, a backslash at the very end,
    // single quotes, which a TOML '...' text cannot hold, and a character that takes four bytes in
    // UTF-8.
    options.arguments = {"-ip", "127.0.0.1", "", "say \"hi\"", "C:\\x y\\", "'single'", "Città 𝄞"};
    options.gameDir = Folder;
    // The second value has both kinds of quote and a backslash, so neither '...' nor an unescaped
    // "..." can hold it.
    options.environment = {"WINEDEBUG=-all", "QUOTE=\"'\\"};
    options.updateUrl = "https://shard.example/manifest";
    options.updateDownloads = 4;
    // These two fields stay empty on Windows, so only the other platforms take them through the
    // round trip.
    if (!OnWindows) {
        options.winePrefix = "/home/player/.wine-alpha";
        options.wrapper = {"gamemoderun", "mangohud"};
    }
    return options;
}

// No file is opened here: the name only labels errors, and the damaged cases expect it back from
// path() and in the message.
ShardOptionsTable parse(std::string_view text) {
    return parseShardOptions(text, "ShardOptions.toml");
}

TEST(ShardOptionsFile, WhatIsWrittenReadsBackAsItWas) {
    ShardOptionsTable table;
    ASSERT_TRUE(table.set("Alpha", someOptions()));
    ShardOptions beta;
    beta.arguments = {"--fullscreen"};
    // None of these names is a bare TOML key, so each must be quoted in its table header.
    // Unquoted, the dot in "a.b [c]" would split the name into nested tables.
    for (const std::string name : {"Beta's \"shard\"", "Città", "", "a.b [c]"}) {
        ASSERT_TRUE(table.set(name, beta));
    }
    const std::string text = formatShardOptions(table);
    EXPECT_EQ(parse(text), table);
    // Equal tables do not prove a stable text; this shows that a second write gives the same
    // bytes.
    EXPECT_EQ(formatShardOptions(parse(text)), text);
    EXPECT_TRUE(text.starts_with("# ")) << text;
    EXPECT_NE(text.find("version = 1\n"), std::string::npos) << text;
    // A whole number, as TOML writes one.
    EXPECT_NE(text.find("\nupdate-downloads = 4\n"), std::string::npos) << text;
}

// A file that holds no downloads at once, as the side file was before the
// key, reads and rewrites byte for byte.
TEST(ShardOptionsFile, AFileWithoutDownloadsAtOnceRewritesAsItWas) {
    const std::string before =
        "# Corvane's shard options: a table a shard, under the shard's name.\n"
        "version = 1\n"
        "\n"
        "[shards.Alpha]\n"
        "argument = [ '-ip', '127.0.0.1' ]\n"
        "update-key = 'RWR23jIkp57OQ3gd8UqlSLl1puezZGwLYVM4pObL6WK4bcnfHZduk6TW'\n"
        "update-url = 'https://shard.example/manifest'\n";
    const ShardOptionsTable table = parse(before);
    // Zero stands for an absent key. It cannot clash with a value from a file, since a written 0
    // is refused (case NoDownloads). updateDownloadsOf turns it into the default of 6, while the
    // formatter writes no line for it.
    EXPECT_EQ(table.of("Alpha").updateDownloads, 0U);
    EXPECT_EQ(updateDownloadsOf(table.of("Alpha")), 6U);
    EXPECT_EQ(formatShardOptions(table), before);
}

TEST(ShardOptionsFile, AHandWrittenFileReadsAsItSays) {
    // There is no version line, and the line ends are CR-LF; both are accepted.
    const ShardOptionsTable table = parse(
        "[shards.Alpha]\r\n"
        "argument = [\"-ip\", '127.0.0.1']  # the server\r\n"
        "game-dir = '" +
        Folder.substr(0, Folder.size() - 1) +
        "'\r\n"
        "update-downloads = 0x10\r\n"
        "[shards.\"Beta\"]\r\n"
        "env = []\r\n"
        "[shards.Gamma]\r\n"
        "update-downloads = '3'\r\n"
        "argument = [\"\"\"\\\r\n  § \"\"\"]\r\n");
    // A shard without options is not stored, so of() gives the same empty answer for Beta, which
    // the text names, and for Delta, which it does not.
    ASSERT_EQ(table.shards().size(), 2U);  // Beta's options are empty
    EXPECT_EQ(table.of("Alpha").arguments, (StringList{"-ip", "127.0.0.1"}));
    EXPECT_EQ(table.of("Alpha").gameDir, Folder);  // with its separator
    EXPECT_TRUE(table.of("Beta").empty());
    // In a """ text, a backslash at the line end drops the break and the blanks after it. The two
    // spaces before the sign go, the one behind it stays.
    EXPECT_EQ(table.of("Gamma").arguments, StringList{"§ "});
    // A whole number in any of TOML's forms, or the text of one.
    EXPECT_EQ(table.of("Alpha").updateDownloads, 16U);
    EXPECT_EQ(table.of("Gamma").updateDownloads, 3U);
    EXPECT_TRUE(table.of("Delta").empty());
    EXPECT_TRUE(parse("").shards().empty());
}

TEST(ShardOptionsFile, KeysOfALaterVersionAreWrittenBack) {
    const std::string later =
        "channel = 'beta'\n"
        "seen = 1979-05-27T07:32:00Z\n"
        "[shards.Alpha]\n"
        "argument = ['-a']\n"
        "update-channel = 'stable'\n"
        "sizes = [1, 2.5, true]\n"
        "[shards.Alpha.mirror]\n"
        "url = 'https://mirror.example/'\n"
        "[shards.Beta]\n"
        "only-later = { x = 1 }\n"
        "[[plugins]]\n"
        "name = 'razor'\n";
    ShardOptionsTable table = parse(later);
    // The edit starts from a copy of the stored options because otherKeys travels inside them.
    ShardOptions alpha = table.of("Alpha");
    alpha.arguments = {"-b"};
    ASSERT_TRUE(table.set("Alpha", alpha));
    const ShardOptionsTable again = parse(formatShardOptions(table));
    // The expected keys come from a new parse of the first text, not from the edited table, so a
    // loss in set() would show as well.
    EXPECT_EQ(again.otherKeys, parse(later).otherKeys);
    EXPECT_EQ(again.of("Alpha").otherKeys, parse(later).of("Alpha").otherKeys);
    EXPECT_EQ(again.of("Alpha").arguments, StringList{"-b"});
    // A shard with keys of a later version alone keeps them.
    EXPECT_FALSE(again.of("Beta").empty());
    // The comparisons above would also pass if parsing dropped the same keys on both sides;
    // searching the text rules that out.
    const std::string text = formatShardOptions(again);
    for (const char* kept : {"channel = 'beta'", "1979-05-27T07:32:00Z", "update-channel", "2.5",
                             "mirror.example", "only-later", "razor"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
}

struct DamagedCase {
    const char* name;
    std::string text;
    // Counted from 1; 0 means that the fault lies in the file as a whole, as in TooLarge.
    std::size_t line;
    std::string says;
};

class DamagedShardOptions : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedShardOptions, AreRefusedWithTheirLine) {
    const DamagedCase& c = GetParam();
    try {
        parse(c.text);
        // FAIL returns from the test without throwing, so the handler below runs only for a real
        // refusal.
        FAIL() << "taken";
    } catch (const ShardOptionsDamaged& damaged) {
        EXPECT_EQ(damaged.line(), c.line);
        EXPECT_EQ(damaged.path(), "ShardOptions.toml");
        const std::string message = damaged.message(EnglishOwnTexts);
        EXPECT_NE(message.find("ShardOptions.toml"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // what() carries the English text; the Italian one must differ, which shows that message()
        // uses the texts it is given.
        EXPECT_EQ(damaged.what(), message);
        EXPECT_NE(damaged.message(ItalianOwnTexts), message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedShardOptions,
    testing::Values(
        DamagedCase{"Syntax", "version = 1\n[shards.A]\nargument = ['x'\n", 3, "line 3: Error"},
        DamagedCase{"KeyTwice", "[shards.A]\ngame-dir = '/a'\ngame-dir = '/b'\n", 3, "line 3"},
        DamagedCase{"NotUtf8", "[shards.A]\nargument = ['\xff']\n", 2, "line 2"},
        DamagedCase{"LaterVersion", "version = 2\n", 1, "version must be 1"},
        DamagedCase{"VersionAsText", "\nversion = '1'\n", 2, "version"},
        DamagedCase{"ShardsNoTable", "shards = 3\n", 1, "shards must be a table"},
        DamagedCase{"ShardNoTable", "[shards]\nA = 'x'\n", 2, "must be a table"},
        DamagedCase{"ListAsText", "[shards.A]\nargument = '-ip'\n", 2,
                    "argument must be a list of texts"},
        DamagedCase{"ListOfNumbers", "[shards.A]\nargument = [\n'-ip',\n2]\n", 4,
                    "argument must be a list of texts"},
        DamagedCase{"TextAsList", "[shards.A]\n\ngame-dir = ['/a']\n", 3,
                    "game-dir must be a text"},
        DamagedCase{"Nul", "[shards.A]\nargument = [\"a\\u0000b\"]\n", 2,
                    "argument: it holds a control character"},
        DamagedCase{"RelativeGameDir", "[shards.A]\ngame-dir = 'games'\n", 2,
                    "game-dir: it is not a full path"},
        DamagedCase{"Environment", "[shards.A]\nenv = ['A=1', '=2']\n", 2,
                    "env: it is not NAME=VALUE"},
        DamagedCase{"UpdateUrl", "[shards.A]\nupdate-url = 'file:///etc/passwd'\n", 2,
                    "update-url: it is not an http or https address"},
        DamagedCase{"UpdateKey", "[shards.A]\nupdate-key = 'RWQ'\n", 2,
                    "update-key: it is not a minisign public key"},
        DamagedCase{"NoDownloads", "[shards.A]\nupdate-downloads = 0\n", 2,
                    "update-downloads: it is not a whole number from 1 to 16"},
        DamagedCase{"TooManyDownloads", "[shards.A]\n\nupdate-downloads = 17\n", 3,
                    "update-downloads: it is not a whole number from 1 to 16"},
        DamagedCase{"NegativeDownloads", "[shards.A]\nupdate-downloads = -1\n", 2,
                    "update-downloads: it is not a whole number from 1 to 16"},
        DamagedCase{"DownloadsAsTextWithZero", "[shards.A]\nupdate-downloads = '04'\n", 2,
                    "update-downloads: it is not a whole number from 1 to 16"},
        DamagedCase{"DownloadsAsFraction", "[shards.A]\nupdate-downloads = 4.0\n", 2,
                    "update-downloads must be a whole number"},
        DamagedCase{"DownloadsAsList", "[shards.A]\nupdate-downloads = [4]\n", 2,
                    "update-downloads must be a whole number"},
        // Where toml++ 3.3 looked for a blank and ran into undefined behaviour.
        DamagedCase{"LetterWhereABlankGoes", "\xcc\xaa\n", 1, "line 1"},
        DamagedCase{"BareKeyWithAccent", "[shards.Città]\nargument = []\n", 1, "line 1"},
        DamagedCase{"TooLarge", "# " + std::string(LongestShardOptionsFile, 'x') + "\n", 0,
                    "larger than 1 MiB"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(ShardOptionsFile, AMissingFileHoldsNoOptionsAndAnUnreadableOneIsRefused) {
    const test::TempDir dir;
    EXPECT_EQ(loadShardOptions(dir.path()), ShardOptionsTable());
    // A directory under the file's name is there but cannot be read as a file, so it must not pass
    // for a missing one.
    dir.makeDirectory("ShardOptions.toml");
    EXPECT_THROW(loadShardOptions(dir.path()), ShardOptionsDamaged);
}

TEST(ShardOptionsFile, AChangeIsWrittenOnlyWhenItChangesSomething) {
    const test::TempDir dir;
    // Removing a shard that is not there leaves the table equal, so no options file may appear.
    changeShardOptions(dir.path(), [](ShardOptionsTable& table) { table.remove("Alpha"); });
    EXPECT_FALSE(dir.exists("ShardOptions.toml"));
    changeShardOptions(dir.path(), [](ShardOptionsTable& table) {
        // A failed ASSERT leaves only this lambda; the checks after the call still run.
        ASSERT_TRUE(table.set("Alpha", someOptions()));
    });
    EXPECT_EQ(readShardOptions(dir.path(), "Alpha"), someOptions());
    EXPECT_EQ(dir.entryCount(), 2U);  // the file and the lock of the list and its side files
    EXPECT_TRUE(dir.exists("Shards.zem.lock"));
}

TEST(ShardOptionsFile, ADamagedFileIsNeitherChangedNorReplaced) {
    const test::TempDir dir;
    const std::string damaged = "[shards.Alpha]\nargument = '-ip'\n";
    dir.write("ShardOptions.toml", damaged);
    bool changed = false;
    // The file is parsed before the edit is called, so the flag stays false.
    EXPECT_THROW(changeShardOptions(dir.path(), [&](ShardOptionsTable&) { changed = true; }),
                 ShardOptionsDamaged);
    EXPECT_FALSE(changed);
    EXPECT_EQ(dir.read("ShardOptions.toml"), damaged);
    EXPECT_EQ(dir.entryCount(), 2U);  // and the lock: no new file beside it
}

TEST(ShardOptionsFile, ANameThatIsNoUtf8CannotHaveOptions) {
    ShardOptionsTable table;
    // The byte 0xE0 opens a three-byte UTF-8 sequence, but the name ends there. A TOML file must
    // be UTF-8, so such a name could not be written as a key.
    EXPECT_FALSE(canHaveOptions("Citt\xe0"));
    EXPECT_FALSE(table.set("Citt\xe0", someOptions()));
    EXPECT_TRUE(table.shards().empty());
    // Nothing to keep is no fault.
    EXPECT_TRUE(table.set("Citt\xe0", ShardOptions{}));
}

}  // namespace
}  // namespace corvane
