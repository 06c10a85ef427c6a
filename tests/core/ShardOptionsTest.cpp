// A shard's options: the checks of their values, the items of the command
// line, the lines they are listed in and the folders their texts name.
#include <gtest/gtest.h>

#include "core/ShardOptions.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using enum OptionKey;
using enum OptionProblem;

// Calls the option functions on fixed inputs and compares exact results, problem codes included.
// The value checks come first because setOptionItems takes one of them as its last argument:
// checkOptionValue judges stored text by form, while checkNewValue also looks at the disk. Each
// test builds its own options, so none depends on another having run. This flag picks the expected
// paths and key names, so the same cases serve both path styles.
constexpr bool OnWindows = path::NativeStyle == path::Style::Windows;
// A full path of this system that need not exist.
const std::string Folder = OnWindows ? "C:\\Games\\Alpha" : "/games/alpha";
// A key as `minisign -G` writes it.
constexpr std::string_view PublicKey = "RWR23jIkp57OQ3gd8UqlSLl1puezZGwLYVM4pObL6WK4bcnfHZduk6TW";

// The rows for one key differ from a good value in a single respect, so a wrong code points at one
// rule. "RWR", 52 times 'A' and "!" make 56 characters, the length of PublicKey, which leaves the
// last character as the fault. 4294967300 is 2^32 + 4: a parser that wrapped at 32 bits would take
// it for 4.
TEST(ShardOptions, ValuesAreCheckedByTheirKey) {
    const struct {
        OptionKey key;
        // Owns its bytes: some rows are joined from temporaries that a view would outlive, and one
        // holds a NUL that a plain C string would end at.
        std::string value;
        OptionProblem problem;
    } cases[] = {
        {Argument, "-ip", None},
        {Argument, "", None},
        {Argument, "with space \"and\" quotes\\", None},
        {Argument, "Città 𝄞", None},
        {Argument, std::string("a\0b", 3), ControlCharacter},
        {Argument, "two\nlines", ControlCharacter},
        {Argument, "tab\there", ControlCharacter},
        {Argument, "next\xc2\x85line", ControlCharacter},  // C1
        {Argument, "\xff\xfe", NotUtf8},
        {GameDir, Folder, None},
        {GameDir, "games/alpha", NotFullPath},
        {GameDir, "", Empty},
        {Environment, "WINEDEBUG=-all", None},
        {Environment, "EMPTY=", None},
        {Environment, "=value", NotEnvironment},
        {Environment, "NOVALUE", NotEnvironment},
        {Wrapper, "gamemoderun", None},
        {Wrapper, "", Empty},
        {UpdateUrl, "https://shard.example/corvane/manifest", None},
        {UpdateUrl, "HTTP://shard.example:8080", None},
        {UpdateUrl, "ftp://shard.example/", NotUrl},
        {UpdateUrl, "https://", NotUrl},
        {UpdateUrl, "https:///manifest", NotUrl},
        {UpdateUrl, "https://shard.example/a b", NotUrl},
        {UpdateKey, std::string(PublicKey), None},
        {UpdateKey, std::string(PublicKey.substr(1)), NotPublicKey},
        {UpdateKey, std::string(PublicKey) + "=", NotPublicKey},
        // The bytes that base64 gives are no Ed25519 key's algorithm.
        {UpdateKey, "RWA" + std::string(PublicKey.substr(3)), NotPublicKey},
        {UpdateKey, "RWR" + std::string(52, 'A') + "!", NotPublicKey},
        {UpdateKey, "untrusted comment: minisign public key", NotPublicKey},
        // Downloads at once: 1 to 16 in decimal digits alone.
        {UpdateDownloads, "1", None},
        {UpdateDownloads, "6", None},
        {UpdateDownloads, "16", None},
        {UpdateDownloads, "0", NotCount},
        {UpdateDownloads, "17", NotCount},
        {UpdateDownloads, "-1", NotCount},
        {UpdateDownloads, "+4", NotCount},
        {UpdateDownloads, "04", NotCount},
        {UpdateDownloads, " 4", NotCount},
        {UpdateDownloads, "4 ", NotCount},
        {UpdateDownloads, "4x", NotCount},
        {UpdateDownloads, "0x4", NotCount},
        {UpdateDownloads, "4.0", NotCount},
        {UpdateDownloads, "٤", NotCount},  // an Arabic-Indic four
        {UpdateDownloads, "4294967300", NotCount},
        {UpdateDownloads, "", Empty},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkOptionValue(c.key, c.value), c.problem) << keyName(c.key) << "=" << c.value;
    }
}

TEST(ShardOptions, ANewGameDirectoryMustExist) {
    const test::TempDir dir;
    EXPECT_EQ(checkNewValue(GameDir, dir.path()), None);
    // A full path, so it passes the check of its form and fails only because nothing was created
    // there.
    EXPECT_EQ(checkNewValue(GameDir, dir.file("gone")), NoSuchDirectory);
    EXPECT_EQ(checkNewValue(GameDir, "relative"), NotFullPath);
    // Read from the side file, a folder that is not there (a drive not
    // plugged in) is no fault of the file.
    EXPECT_EQ(checkOptionValue(GameDir, dir.file("gone")), None);
}

// Names match exactly, case included, and the list key is singular, as in the "argument=" lines
// that optionLines gives.
TEST(ShardOptions, TheWinePrefixAndTheWrapperAreLinuxKeys) {
    EXPECT_EQ(keyNamed("wine-prefix").has_value(), !OnWindows);
    EXPECT_EQ(keyNamed("wrapper").has_value(), !OnWindows);
    EXPECT_EQ(keyNamed("game-dir"), GameDir);
    EXPECT_FALSE(keyNamed("Game-Dir"));
    EXPECT_FALSE(keyNamed("arguments"));
}

// Unset, an update takes 6 at once; the count suits this player's link, so
// an export leaves it out.
TEST(ShardOptions, DownloadsAtOnceArePlayersOwnAndSixWhenUnset) {
    ShardOptions options;
    EXPECT_EQ(updateDownloadsOf(options), 6U);
    // An empty result means that the items were taken; otherwise it holds the refused item's index
    // and problem. 16 is the highest count allowed, 17 below the first one refused.
    ASSERT_FALSE(setOptionItems(options, {{UpdateDownloads, "16"}}, checkNewValue));
    EXPECT_EQ(updateDownloadsOf(options), 16U);
    EXPECT_EQ(optionValues(options, UpdateDownloads), StringList{"16"});
    const auto refused = setOptionItems(options, {{UpdateDownloads, "17"}}, checkNewValue);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->problem, NotCount);
    EXPECT_EQ(updateDownloadsOf(options), 16U);
    // An empty list unsets the key. The options then count as empty, so the default of 6 is not
    // stored as a value.
    setOptionValues(options, UpdateDownloads, {});
    EXPECT_TRUE(options.empty());
    EXPECT_EQ(keyNamed("update-downloads"), UpdateDownloads);
    EXPECT_FALSE(isCarriedKey(UpdateDownloads));
    EXPECT_FALSE(isListKey(UpdateDownloads));
    EXPECT_NE(optionProblemText(NotCount, EnglishOwnTexts),
              optionProblemText(NotCount, ItalianOwnTexts));
}

TEST(ShardOptions, ItemsOfAListReplaceItAndATextKeyComesOnce) {
    ShardOptions options;
    options.arguments = {"old"};
    options.environment = {"KEPT=1"};
    // The two arguments need not be adjacent: they replace "old" together, in the order given.
    // Keys without an item, here the environment, keep their values.
    ASSERT_FALSE(setOptionItems(options,
                                {{Argument, "-ip"}, {GameDir, Folder}, {Argument, "127.0.0.1"}},
                                checkOptionValue));
    EXPECT_EQ(options.arguments, (StringList{"-ip", "127.0.0.1"}));
    // The folder is stored with a trailing separator although it was given without one.
    EXPECT_EQ(options.gameDir, path::withTrailingSeparator(Folder));
    EXPECT_EQ(options.environment, StringList{"KEPT=1"});

    // Both refused calls below are compared with this copy, since a refusal must change nothing.
    const ShardOptions before = options;
    const auto twice =
        setOptionItems(options, {{GameDir, Folder}, {GameDir, Folder}}, checkOptionValue);
    ASSERT_TRUE(twice);
    // Items count from 0, so the repeat is item 1.
    EXPECT_EQ(twice->item, 1U);
    EXPECT_EQ(twice->problem, GivenTwice);
    // The first item is valid by itself; storing it before the second was checked would leave
    // "new" behind.
    const auto bad =
        setOptionItems(options, {{Argument, "new"}, {Environment, "=x"}}, checkOptionValue);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->item, 1U);
    EXPECT_EQ(bad->problem, NotEnvironment);
    EXPECT_EQ(options, before);
}

TEST(ShardOptions, LinesFollowTheKeysOrderAndEachListInItsOwn) {
    // Fields are set out of listing order and both lists are unsorted, so lines in order of
    // assignment or sorted lists would fail.
    ShardOptions options;
    options.updateUrl = "https://shard.example/";
    options.environment = {"B=2", "A=1"};
    options.arguments = {"-z", "-a"};
    options.gameDir = path::withTrailingSeparator(Folder);
    options.updateDownloads = 2;
    EXPECT_EQ(optionLines(options),
              (StringList{"argument=-z", "argument=-a", "game-dir=" + options.gameDir, "env=B=2",
                          "env=A=1", "update-url=https://shard.example/", "update-downloads=2"}));
    EXPECT_TRUE(optionLines(ShardOptions{}).empty());
}

TEST(ShardOptions, FolderMarkersExpandOnceWithoutTrailingSeparators) {
    const std::string game = OnWindows ? "C:\\Games\\UO\\" : "/games/uo/";
    // The shard folder's own name contains a marker, which a second pass over the expanded text
    // would wrongly replace.
    const std::string shard = OnWindows ? "D:\\%GAMEDIR%\\" : "/shards/%GAMEDIR%/";
    const std::string root = OnWindows ? "C:\\" : "/";
    const std::string gameBare = game.substr(0, game.size() - 1);
    const std::string shardBare = shard.substr(0, shard.size() - 1);
    EXPECT_EQ(withFoldersExpanded("-path=%GAMEDIR%", game, shard), "-path=" + gameBare);
    // On Linux this gives "/shards/%GAMEDIR%|/games/uo": only the marker written in the text is
    // expanded.
    EXPECT_EQ(withFoldersExpanded("%SHARDDIR%|%GAMEDIR%", game, shard), shardBare + "|" + gameBare);
    // A root keeps its separator: without it "/" would be empty and "C:" would mean the drive's
    // current directory.
    EXPECT_EQ(withFoldersExpanded("%GAMEDIR%", root, shard), root);
    // A marker in lower case or without its closing percent sign stays as plain text.
    EXPECT_EQ(withFoldersExpanded("%gamedir% %GAMEDIR", game, shard), "%gamedir% %GAMEDIR");
    EXPECT_EQ(withFoldersExpanded("%SHARDDIR%", game, ""), "");
}

}  // namespace
}  // namespace corvane
