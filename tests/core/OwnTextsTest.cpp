/*
 * Checks the texts that the program words itself, in English and Italian, and the messages built
 * from them. formatText fills numbered markers, so the two languages must use the same markers for
 * each entry. The state holder decides which set is in force, and copyFailureMessage and
 * startReport take a set together with a CopyOutcome and turn them into the finished text. The
 * expected strings are complete messages, so a change of wording in either language has to be
 * repeated here.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/LaunchSequence.h"
#include "core/OwnTexts.h"
#include "core/StateHolder.h"

namespace corvane {
namespace {

TEST(FormatText, ReplacesNumberedMarkersAndKeepsEverythingElse) {
    // Two arguments are given, so %1 and %2 are replaced and %3 stays as written. A % that is
    // followed by a space, by 0 or by nothing is ordinary text: "%0 %1%" becomes "%0 a%".
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"%1 of %2", "a of b"},   {"%2%1", "ba"}, {"100% %1", "100% a"},
        {"%3 stays", "%3 stays"}, {"%", "%"},     {"%0 %1%", "%0 a%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatText(c.pattern, {"a", "b"}), c.expected) << c.pattern;
    }
}

TEST(OwnTexts, EveryEntryIsWrittenInBothLanguages) {
    for (std::size_t i = 0; i < OwnTextCount; ++i) {
        EXPECT_FALSE(EnglishOwnTexts.texts[i].empty()) << i;
        EXPECT_FALSE(ItalianOwnTexts.texts[i].empty()) << i;
    }
}

// A translation that drops or adds a marker loses or garbles a count or a name.
TEST(OwnTexts, BothLanguagesUseTheSameMarkers) {
    // Collects the digits of the markers in a set, so order and repetition do not count: a
    // translation may move a marker or use it twice.
    const auto markers = [](std::string_view text) {
        std::set<char> found;
        // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty
        // text.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
                found.insert(text[i + 1]);
            }
        }
        return found;
    };
    for (std::size_t i = 0; i < OwnTextCount; ++i) {
        EXPECT_EQ(markers(EnglishOwnTexts.texts[i]), markers(ItalianOwnTexts.texts[i])) << i;
    }
}

TEST(OwnTexts, FollowTheDesignedSetAppliedLast) {
    // The checks compare addresses, as ownTexts() returns a reference to one of the two shared
    // sets.
    TForm00 state;  // creation applies Italian
    EXPECT_EQ(&state.ownTexts(), &ItalianOwnTexts);
    state.BBApplicaLinguaBaseClick();
    EXPECT_EQ(&state.ownTexts(), &EnglishOwnTexts);
    // Must be set before the call below, which reads it; 1 selects Italian.
    state.Config.Language = 1;
    state.BBApplicaLinguaCorrenteClick();
    EXPECT_EQ(&state.ownTexts(), &ItalianOwnTexts);
}

TEST(CopyFailureMessage, SaysHowManyWhereAndWhyInTheInterfaceLanguage) {
    // The numbers are the total and then the failed files, while the messages name the failed ones
    // first: "2 of 5". An empty directory reads as the current directory, and a total of 1 gives
    // "file" instead of "files" in English.
    const CopyOutcome some{"/games/uo/", 5, 2, "/src/map0.mul", "Permission denied"};
    const CopyOutcome one{"", 1, 1, "map0.mul", "No such file or directory"};
    const struct {
        // The references point at the locals above, which outlive the table.
        const CopyOutcome& outcome;
        const OwnTextSet& texts;
        const char* expected;
    } cases[] = {
        {some, EnglishOwnTexts,
         "2 of 5 files could not be copied into /games/uo/. First: \"/src/map0.mul\": "
         "Permission denied"},
        {some, ItalianOwnTexts,
         "File non copiati nella directory /games/uo/: 2 su 5. Primo: \"/src/map0.mul\": "
         "Permission denied"},
        {one, EnglishOwnTexts,
         "1 of 1 file could not be copied into the current directory. First: \"map0.mul\": "
         "No such file or directory"},
        {one, ItalianOwnTexts,
         "File non copiati nella directory corrente: 1 su 1. Primo: \"map0.mul\": "
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copyFailureMessage(c.outcome, c.texts), c.expected);
    }
}

// A file that Start's listing left out for its name: the message gives the
// reason in the interface language and keeps the name on one line.
TEST(CopyFailureMessage, NamesALeftOutFileOnOneLine) {
    CopyOutcome leftOut{"/games/uo/", 3, 1, "/src/x\r\nInjected\x1a\x7f\tend", ""};
    // The reason text is empty here; this flag makes the message give the reason from the
    // language's own texts.
    leftOut.firstNameUnfit = true;
    EXPECT_EQ(
        copyFailureMessage(leftOut, EnglishOwnTexts),
        "1 of 3 files could not be copied into /games/uo/. First: \"/src/x??Injected???end\": "
        "the shard list cannot store its name");
    EXPECT_EQ(copyFailureMessage(leftOut, ItalianOwnTexts),
              "File non copiati nella directory /games/uo/: 1 su 3. Primo: "
              "\"/src/x??Injected???end\": l'elenco degli shard non ammette il suo nome");
}

// A Start that kept game files aside says where, after the failure line if
// there is one; a Start with nothing to tell says nothing.
TEST(StartReport, AddsTheFilesKeptAsideInTheInterfaceLanguage) {
    // One outcome is built up in steps: nothing to tell, then files kept aside, then a failure as
    // well. The last report must hold both parts, the failure first, with a line break between
    // them.
    CopyOutcome outcome{"/games/uo/", 5, 0, "", ""};
    EXPECT_EQ(startReport(outcome, EnglishOwnTexts), "");
    outcome.setAside = 2;
    outcome.asideDirectory = "/data/Originals/k/Aside/";
    EXPECT_EQ(startReport(outcome, EnglishOwnTexts),
              "Corvane's record of the game's original files was missing or incomplete: game "
              "files it could not account for were kept aside before being replaced: 2, in "
              "/data/Originals/k/Aside/");
    outcome.failed = 1;
    outcome.firstFailed = "/src/map0.mul";
    outcome.firstReason = "Permission denied";
    EXPECT_EQ(startReport(outcome, ItalianOwnTexts),
              "File non copiati nella directory /games/uo/: 1 su 5. Primo: \"/src/map0.mul\": "
              "Permission denied\n"
              "Il registro dei file originali del gioco mancava o era incompleto: i file del "
              "gioco non riconosciuti sono stati conservati a parte prima di essere sostituiti: "
              "2, in /data/Originals/k/Aside/");
}

}  // namespace
}  // namespace corvane
