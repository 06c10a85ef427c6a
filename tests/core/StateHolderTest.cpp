/*
 * Checks the state holder, which owns the settings, the shards and the interface texts, and the
 * fixed-capacity strings inside its records. A new holder registers itself in the global Form00
 * and starts with Italian texts; the apply calls then replace the whole text set and the help file
 * name. The string tests look at raw bytes, because assigning leaves old characters behind and
 * cuts long texts. The last test keeps both languages' texts within their size limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/StateHolder.h"

namespace corvane {
namespace {

// Looks at the bytes of the whole object, so padding and unused string capacity must be zero too,
// not just the named fields.
template <class Record>
bool allZero(const Record& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof(Record), [](unsigned char b) { return b == 0; });
}

TEST(StateHolder, StartsAsDesigned) {
    TForm00 state;
    EXPECT_EQ(Form00, &state);
    EXPECT_TRUE(state.BaseDir.empty());
    EXPECT_TRUE(state.Shards.empty());
    EXPECT_EQ(state.text(Text::AddShard), "Nuovo Shard");
    EXPECT_EQ(state.Setup.HelpFile.view(), "ithelp.txt");
    // Language is therefore 0 although the Italian texts are in force: applying the current
    // language to a new holder would switch it to English.
    EXPECT_TRUE(allZero(state.Config));
    EXPECT_TRUE(allZero(state.Current));
    EXPECT_TRUE(state.Setup.PickDir.empty());
    EXPECT_TRUE(state.Setup.PickFiles.empty());
    EXPECT_TRUE(state.Setup.PickAllFiles);
    EXPECT_TRUE(state.Setup.PickDirOnly);
    EXPECT_TRUE(state.Setup.AboutName.empty() && state.Setup.AboutNick.empty() &&
                state.Setup.AboutWeb.empty());
    EXPECT_EQ(state.Setup.EditShard, (ShardType{"", "client.exe", true, "", {}}));
    EXPECT_TRUE(state.Setup.TakenNames.empty());
}

// The destructor must reset the global, or it would point at a destroyed holder.
TEST(StateHolder, GlobalFollowsTheLivingHolder) {
    {
        TForm00 state;
        EXPECT_EQ(Form00, &state);
    }
    EXPECT_EQ(Form00, nullptr);
}

struct LanguageCase {
    std::int32_t language;
    std::string_view startText;
    std::string_view helpFile;
};

class CurrentLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(CurrentLanguage, OneIsItalianEverythingElseEnglish) {
    TForm00 state;
    state.BBApplicaLinguaBaseClick();  // start from the other set than expected
    // English is in force at this point. If English is also the expected result, the state moves
    // to Italian first, so the call under test has to make the change itself.
    if (GetParam().helpFile == "enhelp.txt") {
        state.BBApplicaLinguaItalianaClick();
    }
    // The value takes effect through the apply call on the next line. The type is signed, which is
    // why -1 is among the cases.
    state.Config.Language = GetParam().language;
    state.BBApplicaLinguaCorrenteClick();
    EXPECT_EQ(state.text(Text::CloseAfterStart), GetParam().startText);
    EXPECT_EQ(state.Setup.HelpFile.view(), GetParam().helpFile);
}

INSTANTIATE_TEST_SUITE_P(Values, CurrentLanguage,
                         testing::Values(LanguageCase{1, "Chiudi dopo aver eseguito Ultima",
                                                      "ithelp.txt"},
                                         LanguageCase{0, "Close after Corvane", "enhelp.txt"},
                                         LanguageCase{2, "Close after Corvane", "enhelp.txt"},
                                         LanguageCase{-1, "Close after Corvane", "enhelp.txt"}));

// English is applied first because a new holder is already Italian; each pass must then overwrite
// what the other set left.
TEST(StateHolder, ApplyingASetReplacesEveryEntry) {
    TForm00 state;
    state.BBApplicaLinguaBaseClick();
    for (std::size_t i = 0; i < TextCount; ++i) {
        EXPECT_EQ(state.text(Text(i)), EnglishTexts.texts[i]) << i;
    }
    state.BBApplicaLinguaItalianaClick();
    for (std::size_t i = 0; i < TextCount; ++i) {
        EXPECT_EQ(state.text(Text(i)), ItalianTexts.texts[i]) << i;
    }
}

TEST(ShortString, AssigningWritesOnlyTheLengthAndTheCharacters) {
    ConfigRecord config{};
    config.UODir = "C:\\Program Files\\Ultima Online\\";
    config.UODir = "D:\\uo\\";
    // UODir lies at the start of the record: byte 0 is its length and the characters follow from
    // byte 1. The second text takes bytes 1 to 6, so from byte 7 on the first one still shows,
    // beginning at the "g" of "Program".
    const auto* bytes = reinterpret_cast<const char*>(&config);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(std::string(bytes + 1, 6), "D:\\uo\\");
    EXPECT_EQ(std::string(bytes + 7, 10), "gram Files");  // the tail stays behind
    EXPECT_EQ(config.UODir.view(), "D:\\uo\\");
}

TEST(ShortString, LongerTextsKeepTheirFirstCharacters) {
    CurrentRecord current{};
    // The capacity is 150 bytes, so 50 of the 200 are dropped without an error.
    current.LastShard = std::string(200, 'n');
    EXPECT_EQ(current.LastShard.view(), std::string(150, 'n'));
}

TEST(ShortString, CutFollowsTheNarrowEncoding) {
    CurrentRecord current{};
    // "\xc3\xa8" is one character in UTF-8 and two in a single-byte code page.
    current.LastShard = std::string(149, 'a') + "\xc3\xa8" + "z";
#ifdef _WIN32
    // The text has 152 bytes and the limit falls between the two bytes of the accented letter.
    // Here the first of them stays; on other systems both go, which leaves 149.
    EXPECT_EQ(current.LastShard.view(), std::string(149, 'a') + "\xc3");
#else
    // A cut never splits a UTF-8 character.
    EXPECT_EQ(current.LastShard.view(), std::string(149, 'a'));
    // One "a" fewer, and the two-byte character ends exactly at byte 150: it stays whole and only
    // the "z" is cut.
    current.LastShard = std::string(148, 'a') + "\xc3\xa8" + "z";
    EXPECT_EQ(current.LastShard.view(), std::string(148, 'a') + "\xc3\xa8");
    // Bytes that are no UTF-8 are cut at the capacity.
    current.LastShard = std::string(151, '\x80');
    // 0x80 can only continue a UTF-8 character, so there is no character start to cut back to; 150
    // of the 151 bytes stay.
    EXPECT_EQ(current.LastShard.view().size(), 150u);
#endif
}

TEST(ShortString, LengthByteAboveTheCapacityReadsAsTheCapacity) {
    CurrentRecord current{};
    std::memset(&current, 'x', sizeof current);
    // Set after the memset, which fills the length byte as well. view() must limit 200 to the
    // capacity of 150, or it would read past the string's own characters.
    current.LastShard.length = 200;
    EXPECT_EQ(current.LastShard.view(), std::string(150, 'x'));
}

TEST(TextSets, EveryTextFitsItsEntry) {
    for (const TextSet* set : {&EnglishTexts, &ItalianTexts}) {
        for (std::string_view text : set->texts) {
            // size() counts bytes, not letters, so a character of several bytes uses up more of
            // the 49.
            EXPECT_LE(text.size(), 49u) << text;
        }
    }
    // Ties some entry names to their wording; two entries swapped in a set could still pass the
    // length check.
    EXPECT_EQ(EnglishTexts[Text::EditorDirectoryMissing], "You must select a directory");
    EXPECT_EQ(ItalianTexts[Text::EditorFileExe],
              "Nome del file da eseguire (nella directory di UO)");
    EXPECT_EQ(EnglishTexts.helpFile, "enhelp.txt");
    EXPECT_EQ(ItalianTexts.helpFile, "ithelp.txt");
}

}  // namespace
}  // namespace corvane
