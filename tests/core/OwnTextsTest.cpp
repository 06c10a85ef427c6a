/*
 * Checks the texts shown to the user in English and Italian, from the filling of a single marker
 * up to whole messages. A text is an entry in a language's table, forCount picks the entry that
 * suits a number, and formatText puts the arguments in place of its markers. The first tests hold
 * the two tables against each other and check which one the form uses after a language is applied.
 * The later ones compare complete sentences, letter for letter, with those built from counts and
 * from a CopyOutcome, so a change of wording in a table has to be made here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/LaunchSequence.h"
#include "core/OwnTexts.h"
#include "core/StateHolder.h"

namespace corvane {
namespace {

// Two arguments are given, so %3 has nothing to stand for it and stays as written, as does %0,
// since markers count from 1. A percent sign followed by a space or by the end of the text is
// plain text: "%0 %1%" becomes "%0 a%".
TEST(FormatText, ReplacesNumberedMarkersAndKeepsEverythingElse) {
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

// The index is printed on failure because an empty text has nothing else to tell it by.
TEST(OwnTexts, EveryEntryIsWrittenInBothLanguages) {
    for (std::size_t i = 0; i < OwnTextCount; ++i) {
        EXPECT_FALSE(EnglishOwnTexts.texts[i].empty()) << i;
        EXPECT_FALSE(ItalianOwnTexts.texts[i].empty()) << i;
    }
}

// A translation that drops or adds a marker loses or garbles a count or a name.
TEST(OwnTexts, BothLanguagesUseTheSameMarkers) {
    // Collects the digits used as markers into a set, so order and repetition do not matter: a
    // translation may turn "%1 of %2" into "%2: %1", and both give 1 and 2.
    const auto markers = [](std::string_view text) {
        std::set<char> found;
        // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an
        // empty text. It also keeps text[i + 1] within the text when a percent sign comes last.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
                found.insert(text[i + 1]);
            }
        }
        return found;
    };
    for (std::size_t i = 0; i < OwnTextCount; ++i) {
        // Entries are compared across languages at the same index, not across the forms of one
        // text. The form for one file may therefore leave its number out, as "the one file" does,
        // provided that the Italian "l'unico file" leaves it out too.
        EXPECT_EQ(markers(EnglishOwnTexts.texts[i]), markers(ItalianOwnTexts.texts[i])) << i;
    }
}

TEST(OwnTexts, FollowTheDesignedSetAppliedLast) {
    TForm00 state;  // creation applies Italian
    // The addresses are compared, so ownTexts() has to return the shared table itself; a copy with
    // equal texts would fail.
    EXPECT_EQ(&state.ownTexts(), &ItalianOwnTexts);
    state.BBApplicaLinguaBaseClick();
    EXPECT_EQ(&state.ownTexts(), &EnglishOwnTexts);
    // Language 1 makes the handler on the next line choose Italian. English was applied just
    // before, so the check cannot pass on the table left from creation.
    state.Config.Language = 1;
    state.BBApplicaLinguaCorrenteClick();
    EXPECT_EQ(&state.ownTexts(), &ItalianOwnTexts);
}

// Every counted text of our own agrees with its count, in both languages:
// each is formatted for 0, 1 and 2 ("#" in its arguments), with the form
// that the count chooses.
TEST(OwnTexts, CountedTextsAgreeWithTheirCount) {
    const struct {
        OwnText text;
        // An argument that is exactly "#" becomes the count. CopyFailedMany has two of them, so
        // its total moves along with its failures and 1 reads "1 of 1 file"; VerifyWrong keeps its
        // total at 2 and reads "1 of 2".
        std::vector<std::string> args;
        std::array<const char*, 3> english;  // for 0, 1, 2
        std::array<const char*, 3> italian;
    } cases[] = {
        {OwnText::CopyFailedMany,
         {"#", "#", "G", "f", "r"},
         {"0 of 0 files could not be copied into G. First: \"f\": r",
          "1 of 1 file could not be copied into G. First: \"f\": r",
          "2 of 2 files could not be copied into G. First: \"f\": r"},
         {"File non copiati nella directory G: 0 su 0. Primo: \"f\": r",
          "File non copiati nella directory G: 1 su 1. Primo: \"f\": r",
          "File non copiati nella directory G: 2 su 2. Primo: \"f\": r"}},
        {OwnText::VerifyAllRight,
         {"S", "G", "#"},
         {"The game directory G holds all 0 files of S as the shard has them.",
          "The game directory G holds the one file of S as the shard has it.",
          "The game directory G holds all 2 files of S as the shard has them."},
         {"La directory del gioco G contiene tutti i 0 file di S come li ha lo shard.",
          "La directory del gioco G contiene l'unico file di S come lo ha lo shard.",
          "La directory del gioco G contiene tutti i 2 file di S come li ha lo shard."}},
        {OwnText::VerifyWrong,
         {"S", "G", "#", "2"},
         {"0 of the 2 files of S are not in the game directory G as the shard has them.",
          "Of the files of S, 1 of 2 is not in the game directory G as the shard has it.",
          "2 of the 2 files of S are not in the game directory G as the shard has them."},
         {"File di S diversi da come li ha lo shard nella directory del gioco G: 0 su 2.",
          "File di S diverso da come lo ha lo shard nella directory del gioco G: 1 su 2.",
          "File di S diversi da come li ha lo shard nella directory del gioco G: 2 su 2."}},
        {OwnText::ArchiveNoRoom,
         {"a.zip", "5", "#", "D"},
         {"The files of the archive a.zip need 5 MB, but only 0 MB are free in D, so nothing "
          "was unpacked.",
          "The files of the archive a.zip need 5 MB, but only 1 MB is free in D, so nothing "
          "was unpacked.",
          "The files of the archive a.zip need 5 MB, but only 2 MB are free in D, so nothing "
          "was unpacked."},
         {"I file dell'archivio a.zip occupano 5 MB, ma in D ne restano liberi solo 0, quindi "
          "non è stato estratto nulla.",
          "I file dell'archivio a.zip occupano 5 MB, ma in D ne resta libero solo 1, quindi non "
          "è stato estratto nulla.",
          "I file dell'archivio a.zip occupano 5 MB, ma in D ne restano liberi solo 2, quindi "
          "non è stato estratto nulla."}},
        {OwnText::ImportUnpacked,
         {"#", "D"},
         {"0 files unpacked into D.", "1 file unpacked into D.", "2 files unpacked into D."},
         {"File estratti in D: 0.", "1 file estratto in D.", "File estratti in D: 2."}},
        {OwnText::ImportInSubfolders,
         {"#"},
         {"0 of them are in sub-folders, which a Start does not copy.",
          "1 of them is in a sub-folder, which a Start does not copy.",
          "2 of them are in sub-folders, which a Start does not copy."},
         {"Di questi, 0 sono in sottocartelle, che Start non copia.",
          "Di questi, 1 è in una sottocartella, che Start non copia.",
          "Di questi, 2 sono in sottocartelle, che Start non copia."}},
        {OwnText::ImportSkipped,
         {"#"},
         {"0 entries of the archive were not unpacked:", "1 entry of the archive was not unpacked:",
          "2 entries of the archive were not unpacked:"},
         {"Voci dell'archivio non estratte: 0", "Voce dell'archivio non estratta: 1",
          "Voci dell'archivio non estratte: 2"}},
        {OwnText::ExportDone,
         {"S", "s.zip", "#"},
         {"The shard S was exported to s.zip (0 files).",
          "The shard S was exported to s.zip (1 file).",
          "The shard S was exported to s.zip (2 files)."},
         {"Lo shard S è stato esportato in s.zip (0 file).",
          "Lo shard S è stato esportato in s.zip (1 file).",
          "Lo shard S è stato esportato in s.zip (2 file)."}},
    };
    for (const auto& c : cases) {
        // 0 takes the same wording as 2 in both languages, and 1 may have its own. The count is
        // also the index into the expected texts, so the loop must not go beyond their three
        // entries.
        for (std::uint64_t count = 0; count < 3; ++count) {
            // A fresh copy for each count, since the replacement below uses up the "#" that the
            // next count needs.
            std::vector<std::string> args = c.args;
            std::replace(args.begin(), args.end(), std::string("#"), std::to_string(count));
            // CopyFailedMany has the most arguments, five; shorter lists are filled up with empty
            // strings so that args[0] to args[4] can be read below. A text with a sixth argument
            // would need both places extended.
            args.resize(5);  // the markers a text does not have take none
            const auto format = [&](const OwnTextSet& texts) {
                // The entry is chosen by the count before it is formatted, and the same count is
                // also among the arguments. Both have to agree, or a singular sentence would carry
                // a plural number.
                return formatText(texts[forCount(c.text, count)],
                                  {args[0], args[1], args[2], args[3], args[4]});
            };
            EXPECT_EQ(format(EnglishOwnTexts), c.english[count]) << count;
            EXPECT_EQ(format(ItalianOwnTexts), c.italian[count]) << count;
        }
    }
}

TEST(CopyFailureMessage, SaysHowManyWhereAndWhyInTheInterfaceLanguage) {
    // The total comes before the failures in the outcome, the other way round from the sentence:
    // 5, 2 reads "2 of 5 files".
    const CopyOutcome some{"/games/uo/", 5, 2, "/src/map0.mul", "Permission denied"};
    // Covers two special wordings at once: an empty directory is told as the current directory,
    // and a single file takes the singular.
    const CopyOutcome one{"", 1, 1, "map0.mul", "No such file or directory"};
    const struct {
        // References, so the outcomes have to be named objects that outlive the table, as the two
        // above do.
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
    // The five control characters each become one question mark: two for the line break, three for
    // \x1a, \x7f and the tab. The tab has to stay between \x7f and "end", because a hex escape
    // takes in every hex digit that follows and would swallow the e.
    CopyOutcome leftOut{"/games/uo/", 3, 1, "/src/x\r\nInjected\x1a\x7f\tend", ""};
    // With this flag set the reason comes from the language's table, which is why firstReason is
    // left empty above.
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
    // Five files with no failure and nothing kept aside, the ordinary Start, for which the report
    // is empty. The same outcome is then extended step by step.
    CopyOutcome outcome{"/games/uo/", 5, 0, "", ""};
    EXPECT_EQ(startReport(outcome, EnglishOwnTexts), "");
    outcome.setAside = 2;
    outcome.asideDirectory = "/data/Originals/k/Aside/";
    // No file has failed yet, so the text about the files kept aside stands alone, without a
    // failure line or a line break before it.
    EXPECT_EQ(startReport(outcome, EnglishOwnTexts),
              "Corvane's record of the game's original files was missing or incomplete: game "
              "files it could not account for were kept aside before being replaced: 2, in "
              "/data/Originals/k/Aside/");
    outcome.failed = 1;
    outcome.firstFailed = "/src/map0.mul";
    outcome.firstReason = "Permission denied";
    // Now both parts apply: the failure comes first, with the total of 5 set at the start, then a
    // single line break and the files kept aside.
    EXPECT_EQ(startReport(outcome, ItalianOwnTexts),
              "File non copiati nella directory /games/uo/: 1 su 5. Primo: \"/src/map0.mul\": "
              "Permission denied\n"
              "Il registro dei file originali del gioco mancava o era incompleto: i file del "
              "gioco non riconosciuti sono stati conservati a parte prima di essere sostituiti: "
              "2, in /data/Originals/k/Aside/");
}

}  // namespace
}  // namespace corvane
