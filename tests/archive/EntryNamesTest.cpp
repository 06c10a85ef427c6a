// The names of archive entries as outside input, and the description file:
// pure rules, both systems' forms checked on either.
#include <gtest/gtest.h>

#include "archive/EntryNames.h"
#include "archive/ShardDescription.h"
#include "archive/WorkingNames.h"

namespace corvane::archive {
namespace {

using path::Style;

// One entry name as an archive spells it, the system whose rules judge it, and the outcome: either
// no fault and the parts of a relative path, or a fault and no parts.
struct NameCase {
    const char* name;
    Style style;
    NameFault fault;
    std::vector<std::string> parts;
};

TEST(EntryNames, AreTakenApartOrRefusedByTheirFault) {
    // Both slashes part a name under either style, and empty parts and "." drop out: "./a//b/"
    // gives "a" and "b". A ".." is refused even where it would stay inside, as in "a/..". Drives
    // and network forms are refused under Posix too, so an archive meets the same answer on both
    // systems; only what a system can hold depends on the style, as with "a/b:c" and "con.txt".
    const NameCase cases[] = {
        {"a/b/c.txt", Style::Posix, NameFault::None, {"a", "b", "c.txt"}},
        {"a\\b.txt", Style::Posix, NameFault::None, {"a", "b.txt"}},
        {"./a//b/", Style::Windows, NameFault::None, {"a", "b"}},
        {"dir/", Style::Posix, NameFault::None, {"dir"}},
        {"../evil", Style::Posix, NameFault::Parent, {}},
        {"good/../../evil", Style::Windows, NameFault::Parent, {}},
        {"a/..", Style::Posix, NameFault::Parent, {}},
        {"/etc/passwd", Style::Posix, NameFault::Absolute, {}},
        {"\\Windows\\x", Style::Windows, NameFault::Absolute, {}},
        {"C:/x.txt", Style::Posix, NameFault::Drive, {}},
        {"c:x.txt", Style::Windows, NameFault::Drive, {}},
        {"\\\\server\\share\\x", Style::Windows, NameFault::Network, {}},
        {"//server/share/x", Style::Posix, NameFault::Network, {}},
        {"a/b:c", Style::Windows, NameFault::NotHoldable, {}},
        {"a/b:c", Style::Posix, NameFault::None, {"a", "b:c"}},
        {"con.txt", Style::Windows, NameFault::NotHoldable, {}},
        {"con.txt", Style::Posix, NameFault::None, {"con.txt"}},
        {"trailing. /x", Style::Windows, NameFault::NotHoldable, {}},
        {"a\x01"
         "b",
         Style::Windows,
         NameFault::NotHoldable,
         {}},
        {"Citt\x85", Style::Posix, NameFault::NotUtf8, {}},
    };
    for (const NameCase& c : cases) {
        const EntryName name = checkEntryName(c.name, c.style);
        EXPECT_EQ(name.fault, c.fault) << c.name;
        // Compared for refused names as well: a name with a fault must give no parts, so nothing
        // half taken apart can be used as a path.
        EXPECT_EQ(name.parts, c.parts) << c.name;
    }
    // The limit for one part is 255 bytes: 255 pass and 256 are the first refused, even under
    // Posix, which takes the other odd names.
    EXPECT_EQ(checkEntryName(std::string(256, 'x'), Style::Posix).fault, NameFault::NotHoldable);
    EXPECT_EQ(checkEntryName(std::string(255, 'x'), Style::Posix).fault, NameFault::None);
}

TEST(EntryNames, WithoutTheUtf8FlagAreUtf8WhenValidElseCp437) {
    // Byte 0x85 alone is no valid UTF-8, so it is read as CP437, where it is "à". The next name's
    // bytes C3 A9 are valid UTF-8 and become "é"; read as CP437 they would be two characters, so
    // UTF-8 has to be tried first.
    EXPECT_EQ(zipNameWithoutFlag("Citt\x85.txt"), "Città.txt");
    EXPECT_EQ(zipNameWithoutFlag("Caf\xc3\xa9.txt"), "Café.txt");
    EXPECT_EQ(cp437ToUtf8("\x80\x9b\xe1\xfe\xff"), "Ç¢ß■\u00a0");
    // Every byte has its own character, and goes back to itself.
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end. Byte 0
    // is among them, so both conversions must go by the string's length and not stop at a zero.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string back;
    ASSERT_TRUE(utf8ToCp437(cp437ToUtf8(all), back));
    EXPECT_EQ(back, all);
    EXPECT_FALSE(utf8ToCp437("Δelta", back));   // Δ is no CP437 character
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));      // an overlong "/"
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));  // a surrogate
    EXPECT_TRUE(isValidUtf8("Δelta 𝄞"));
    // Wide names, as libarchive gives them, and back.
    for (const std::string name : {"Δelta 𝄞 Città", "plain", ""}) {
        // U+1D11E, the clef, lies above 0xFFFF: where wchar_t has 16 bits it takes a surrogate
        // pair, which must come back as one character of four UTF-8 bytes. The empty name must
        // survive both ways too.
        EXPECT_EQ(utf8FromWide(wideName(name)), name);
    }
}

TEST(EntryNames, AreTheSameIgnoringLetterCaseOnWindowsOnly) {
    EXPECT_EQ(sameNameKey("ÄRGER/Ünd.TXT", Style::Windows),
              sameNameKey("ärger/ünd.txt", Style::Windows));
    // The distance between capital and small letters is not fixed: 32 from "Δ" to "δ", 80 from "Ё"
    // to "ё" and 1 from "Ł" to "ł" below. A key that folded by ASCII's offset would fail on these.
    EXPECT_EQ(sameNameKey("ΔΕΛΤΑ Ёж", Style::Windows), sameNameKey("δελτα ёж", Style::Windows));
    EXPECT_EQ(sameNameKey("Łódź", Style::Windows), sameNameKey("łódź", Style::Windows));
    EXPECT_NE(sameNameKey("A.txt", Style::Posix), sameNameKey("a.txt", Style::Posix));
    // Guards against a key that folds too much: different letters must still give different keys.
    EXPECT_NE(sameNameKey("a.txt", Style::Windows), sameNameKey("b.txt", Style::Windows));
}

TEST(EntryNames, GiveShardsFolderNamesEverySystemHolds) {
    // Each forbidden character becomes one "_", and so do a leading and a trailing dot, which is
    // why ".." gives "__". The result is at most 64 bytes and is cut between characters: 63 "x"
    // and a two-byte "é" make 65, so the whole "é" goes and 63 remain.
    const std::pair<std::string, std::string> cases[] = {
        {"Alpha", "Alpha"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"Città", "Città"},
        {"ends with dot.", "ends with dot_"},
        {"", "shard"},
        {"CON", "CON_"},
        {std::string(70, 'x'), std::string(64, 'x')},
        {std::string(63, 'x') + "é", std::string(63, 'x')},
        // Never hidden, so never one of the import folder's own names.
        {".unpacking-0000dead", "_unpacking-0000dead"},
        {".previous-Alpha", "_previous-Alpha"},
        {"..", "__"},
    };
    for (const auto& [name, folder] : cases) {
        EXPECT_EQ(folderNameFor(name), folder) << name;
        // Windows' rules are applied on every system, as they refuse names that Posix takes,
        // "con.txt" for one.
        EXPECT_TRUE(isHoldableName(folderNameFor(name), Style::Windows)) << name;
    }
}

// The import folder's names of our own are recognised in full, not by their
// first letters.
TEST(WorkingNames, AreRecognisedWhole) {
    // An unpacking name needs exactly eight hex digits in lower case: seven, nine or capitals are
    // not ours. So unpackingName has to pad 0xdead to "0000dead" to be recognised. A previous name
    // needs a folder name after its prefix that is not empty, has no slash and is not itself a
    // working name.
    const std::pair<std::string, WorkingName> cases[] = {
        {".import.lock", WorkingName::Lock},
        {unpackingName(0xdead), WorkingName::Unpacking},
        {".unpacking-0123abcd", WorkingName::Unpacking},
        {".unpacking-0123ABCD", WorkingName::None},
        {".unpacking-0123abc", WorkingName::None},
        {".unpacking-0123abcde", WorkingName::None},
        {".unpacking-", WorkingName::None},
        {previousName("Alpha (2)"), WorkingName::Previous},
        {".previous-", WorkingName::None},
        {".previous-.unpacking-0123abcd", WorkingName::None},
        {".previous-a/b", WorkingName::None},
        {"Alpha", WorkingName::None},
        {".import.lock2", WorkingName::None},
    };
    for (const auto& [name, working] : cases) {
        EXPECT_EQ(workingNameOf(name), working) << name;
    }
    // The way back from a set-aside folder to the name it had, non-ASCII letters included.
    EXPECT_EQ(previousFolder(previousName("Città")), "Città");
}

TEST(ShardDescription, IsReadAsOutsideInput) {
    const auto read = parseDescription("Corvane shard 1\r\nname=Città\r\nexecutable=uo.exe\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Città");
    EXPECT_EQ(read->executable, "uo.exe");
    // Unknown keys, a later version, LF line ends and a missing last line end.
    const auto later = parseDescription("Corvane shard 7\nsize=3\nname=A=B");
    ASSERT_TRUE(later);
    // A line is split at its first "=" alone, so the value may hold more of them.
    EXPECT_EQ(later->name, "A=B");
    // A missing executable is no fault; it reads as an empty string.
    EXPECT_EQ(later->executable, "");
    // One broken rule is enough to refuse the text whole, with no part of it kept. The first line
    // must match exactly, down to letter case and a number without a leading zero. The name of
    // LongestDescription bytes makes the text too long, as the first line and "name=" come on top
    // of it.
    const std::string bad[] = {
        "",
        "Corvane shard\r\nname=A\r\n",
        "Corvane shard 01\r\n",
        "corvane shard 1\r\n",
        "Corvane shard 1\r\nno equals sign\r\n",
        "Corvane shard 1\r\nname=A\r\nname=B\r\n",
        "Corvane shard 1\r\nname=\r\n",
        "Corvane shard 1\r\nname=a\tb\r\n",
        "Corvane shard 1\r\nname=a\xc2\x9b"
        "2Jb\r\n",  // C1, as a terminal's CSI
        "Corvane shard 1\r\nexecutable=../up.exe\r\n",
        "Corvane shard 1\r\nexecutable=C:\\x.exe\r\n",
        "Corvane shard 1\r\nname=Citt\x85\r\n",
        "Corvane shard 1\r\nname=" + std::string(LongestDescription, 'x') + "\r\n",
        // An option's value that its key refuses, a text option twice.
        "Corvane shard 1\r\nenv=NOVALUE\r\n",
        "Corvane shard 1\r\nupdate-url=file:///etc/passwd\r\n",
        "Corvane shard 1\r\nupdate-url=https://a.example/\r\nupdate-url=https://b.example/\r\n",
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(parseDescription(text)) << text;
    }
}

TEST(ShardDescription, ReadsBackWhatIsWritten) {
    ShardDescription written{"Città del Sole", "client.exe"};
    // The empty argument must keep its place in the list, and the last one holds quotes, "=" and a
    // final backslash, which any quoting or escaping on the way could change.
    written.options.arguments = {"-ip", "127.0.0.1", "", "say \"hi\" = C:\\x\\"};
    // The value has its own "=", so its line holds two and must be split at the first.
    written.options.environment = {"WINEDEBUG=-all"};
    written.options.updateUrl = "https://shard.example/manifest";
    const auto read = parseDescription(formatDescription(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, written.name);
    EXPECT_EQ(read->executable, written.executable);
    EXPECT_EQ(read->options, written.options);
    // An empty executable leaves its line out, instead of writing a key without a value.
    EXPECT_EQ(formatDescription({"A", ""}), "Corvane shard 1\r\nname=A\r\n");
}

// The player's own options name this machine's folders and programs: an
// export leaves them out, and an archive cannot bring them.
TEST(ShardDescription, CarriesTheShardsOwnOptionsAlone) {
    ShardDescription written{"A", "client.exe"};
    written.options.arguments = {"-a"};
    written.options.gameDir = "/home/player/games/a/";
    written.options.winePrefix = "/home/player/.wine-a";
    written.options.wrapper = {"gamemoderun"};
    written.options.updateDownloads = 2;
    const std::string text = formatDescription(written);
    // The whole text is compared, so an option of the player's that slipped into the export would
    // show here.
    EXPECT_EQ(text, "Corvane shard 1\r\nname=A\r\nexecutable=client.exe\r\nargument=-a\r\n");
    // Added by hand, since formatDescription does not write these keys. The reader must pass over
    // them as it does over an unknown key, without refusing the description.
    const auto read = parseDescription(text +
                                       "game-dir=/tmp/\r\nwine-prefix=/tmp/p\r\nwrapper=sh\r\n"
                                       "update-downloads=16\r\nlater-key=1\r\n");
    ASSERT_TRUE(read);
    ShardOptions carried;
    carried.arguments = {"-a"};
    // Comparing the whole set also proves that the folders, wrapper and download count kept their
    // defaults.
    EXPECT_EQ(read->options, carried);
}

}  // namespace
}  // namespace corvane::archive
