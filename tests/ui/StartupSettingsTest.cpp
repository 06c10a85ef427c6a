/*
 * Starts the main window on prepared settings files and checks what it shows, what it asks and
 * what it writes back. CV10.cfg holds the game directory and the language, CV10.cur the last shard
 * and the close box's state. A test writes its files first, then builds a ProgramRun, whose start
 * activates the window while a script answers the modal windows and counts them. Closing the
 * window writes CV10.cur, and confirming the configuration dialog writes CV10.cfg. Two runs in one
 * test share nothing but the files on disk.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <random>
#include <string_view>

#ifndef _WIN32
#include "support/FileSizeLimit.h"
#endif
#include "platform/PathRules.h"
#include "support/RootedPath.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;
using test::configBytes;
using test::currentBytes;
using test::rootedPath;

// Two shards, each closed by its own marker line. The restore tests match the name lines, "Alpha"
// and "Beta", against the name kept in CV10.cur.
const std::string Shards =
    "Corvane - Shards version 1\r\n"
    "Alpha\r\nclient.exe\r\n1\r\n/a/\r\n[ZEM FINESHARD]\r\n"
    "Beta\r\nclient.exe\r\n1\r\n/b/\r\n[ZEM FINESHARD]\r\n";

// One run of the program: a fresh state holder and main window.
struct ProgramRun {
    // Declared before the window, so the state holder is constructed first and destroyed last, and
    // is there for as long as the window is.
    TForm00 state;
    TForm01 window;

    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    QCheckBox* closeBox() { return child<QCheckBox>(&window, "CBCloseOnStart"); }
    // True only when both buttons are enabled, so a false result says that at least one of them is
    // disabled.
    bool editAndDeleteEnabled() {
        return child<QPushButton>(&window, "BBEditShard")->isEnabled() &&
               child<QPushButton>(&window, "BBDeleteShard")->isEnabled();
    }
    // Texts that tell the language: the caption, Add and the check box.
    QStringList labels() {
        return {window.windowTitle(), child<QPushButton>(&window, "BBAddShard")->text(),
                closeBox()->text()};
    }
    // Shows the window with `script` answering the modal windows that its
    // activation opens; returns how many opened.
    int start(test::ModalScript script = {}) {
        // Two spare handlers follow the expected ones, so a modal window too many is answered and
        // counted instead of waiting for input. The script is taken by value, and the caller's
        // copy does not grow.
        script.then(test::unexpectedModal).then(test::unexpectedModal);
        return script.run([this] { test::showAndActivate(&window); });
    }
    int act(test::ModalScript script, const std::function<void()>& action) {
        script.then(test::unexpectedModal).then(test::unexpectedModal);
        return script.run(action);
    }
    // The number of modal windows is dropped here; the handlers' own checks and the spare ones
    // from act have to report a surprise.
    void configure(test::ModalScript script) {
        act(std::move(script), [this] { child<QAction>(&window, "Configuration1")->trigger(); });
    }
};

// The labels before any language is applied. The Add text is the same as in English, so the
// caption and the check box are what tell the two sets apart.
const QStringList DesignLabels{"Form01", "Add a Shard", "Close On Corvane"};
const QStringList EnglishLabels{"Corvane 1.2", "Add a Shard", "Close after Corvane"};
const QStringList ItalianLabels{"Corvane 1.2", "Nuovo Shard", "Chiudi dopo aver eseguito Ultima"};

// The language chooser: picks `row` with the mouse (or nothing for -1),
// then leaves with OK, or with the close box when nothing was picked.
test::ModalScript::Handler chooseLanguage(int row) {
    return [row](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "Form06");
        auto* ok = child<QPushButton>(dialog, "BBOk");
        // OK stays disabled until a row is picked, which is why the branch without a pick leaves
        // through the close box.
        EXPECT_FALSE(ok->isEnabled());
        if (row < 0) {
            dialog->close();
            return;
        }
        auto* list = child<QListWidget>(dialog, "LBLanguage");
        const QRect item = list->visualItemRect(list->item(row));
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

// The configuration dialog: checks its caption, types `directory` (when
// given) and presses Enter, or Escape without a directory.
test::ModalScript::Handler configuration(const QString& caption, const QString& directory) {
    return [caption, directory](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "Form02");
        EXPECT_EQ(dialog->windowTitle(), caption);
        auto* field = child<QLineEdit>(dialog, "EUODir");
        if (directory.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
        }
        field->clear();
        QTest::keyClicks(field, directory);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

class StartupSettings : public test::UiTest {
protected:
    void makeReadOnly(const char* name) { dir.makeReadOnly(name); }
};

// With no CV10.cfg, four modal windows are counted: the language chooser, the configuration
// dialog, the message refusing its empty directory, and the configuration dialog again.
TEST_F(StartupSettings, FirstRunAsAUserChoosesTheLanguageThenTheConfiguration) {
    ProgramRun run;
    QString message;
    test::ModalScript script;
    script.then(chooseLanguage(1))
        .then([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Opzioni");  // the chosen language
            EXPECT_EQ(child<QLineEdit>(dialog, "EUODir")->text(), "");
            EXPECT_EQ(child<QComboBox>(dialog, "CBLanguage")->currentIndex(), 1);
            auto* ok = child<QPushButton>(dialog, "BBOk");
            // This click opens a message box that the next handler must answer. It is handed to
            // later so that this handler can return first.
            test::later([ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        })
        .then(test::clickOkOfMessageBox(&message))
        .then(configuration("Opzioni", QString::fromStdString(rootedPath("games/uo"))));
    EXPECT_EQ(run.start(script), 4);
    EXPECT_EQ(message, "Devi immettere la directory di Ultima On Line");
    // The typed directory is stored with a separator added, next to language 1, the row picked in
    // the chooser.
    EXPECT_EQ(dir.read("CV10.cfg"), configBytes(rootedPath("games/uo/"), '\0', 1));
    EXPECT_EQ(run.labels(), ItalianLabels);
    EXPECT_FALSE(run.editAndDeleteEnabled());

    run.window.close();
    EXPECT_FALSE(run.window.isVisible());
    // Nothing was started, so closing writes an empty record of 152 bytes: 151 for the name field
    // and a last one for the flag.
    EXPECT_EQ(dir.read("CV10.cur"), std::string(152, '\0'));
}

// The chosen language alone is not saved and does not relabel the main window; that takes a
// confirmed configuration. With no file written, the next start is a first run again.
TEST_F(StartupSettings, FirstRunCancelledWritesNothingAndTheNextStartAsksAgain) {
    {
        ProgramRun run;
        test::ModalScript script;
        script.then(chooseLanguage(0)).then(configuration("Options", ""));
        EXPECT_EQ(run.start(script), 2);
        EXPECT_FALSE(dir.exists("CV10.cfg"));
        EXPECT_EQ(run.labels(), DesignLabels);
    }
    // Closing the chooser without a choice applies English.
    ProgramRun next;
    test::ModalScript script;
    script.then(chooseLanguage(-1)).then(configuration("Options", ""));
    EXPECT_EQ(next.start(script), 2);
    EXPECT_FALSE(dir.exists("CV10.cfg"));
    EXPECT_EQ(next.labels(), DesignLabels);
    EXPECT_EQ(next.state.Config.Language, 0);
}

// `language` is the number written to the file and `labels` the texts the window must then show.
struct LanguageCase {
    const char* name;
    std::int32_t language;
    QStringList labels;
};

class StartupLanguage : public StartupSettings, public testing::WithParamInterface<LanguageCase> {};

TEST_P(StartupLanguage, ComesFromTheConfigurationFile) {
    dir.write("CV10.cfg", configBytes("/uo/", '\0', GetParam().language));
    ProgramRun run;
    // A complete file opens no modal window.
    EXPECT_EQ(run.start(), 0);
    EXPECT_EQ(run.labels(), GetParam().labels);
}

// Just the value 1 selects Italian. Numbers outside the two languages, such as 2 and -1, fall back
// to English without an error.
INSTANTIATE_TEST_SUITE_P(Values, StartupLanguage,
                         testing::Values(LanguageCase{"Italian", 1, ItalianLabels},
                                         LanguageCase{"English", 0, EnglishLabels},
                                         LanguageCase{"Two", 2, EnglishLabels},
                                         LanguageCase{"MinusOne", -1, EnglishLabels}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty file differs from a missing one: it counts as present, so there is no first run, but no
// language is applied either. Many tests below write an empty CV10.cfg to get past the first-run
// dialogs.
TEST_F(StartupSettings, EmptyConfigurationOpensNothingAndAppliesNothing) {
    dir.write("CV10.cfg", "");
    ProgramRun run;
    EXPECT_EQ(run.start(), 0);
    EXPECT_EQ(run.labels(), DesignLabels);
    EXPECT_EQ(run.state.text(Text::AddShard),
              "Nuovo Shard");  // still the set the holder starts with
    EXPECT_EQ(dir.read("CV10.cfg"), "");
}

TEST_F(StartupSettings, ShortConfigurationShowsTheErrorOnceAndTheWindowWorksOn) {
    // The full record has 156 bytes, with the language in bytes 152 to 155. Cutting it at 100
    // keeps the directory and loses the language, so the labels stay as designed.
    dir.write("CV10.cfg", configBytes("/uo/", '\0', 1).substr(0, 100));
    ProgramRun run;
    QString error;
    test::ModalScript script;
    script.then(test::clickOkOfMessageBox(&error));
    EXPECT_EQ(run.start(script), 1);
    EXPECT_TRUE(error.contains("CV10.cfg")) << error.toStdString();
    EXPECT_EQ(run.labels(), DesignLabels);
    EXPECT_EQ(run.state.Config.UODir.view(), "/uo/");

    // The first 100 bytes are the configuration the window works with.
    test::ModalScript configure;
    configure.then([](QWidget* dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "EUODir")->text(), "/uo/");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    run.configure(configure);
}

// An empty `selected` means that no shard may be selected.
struct RestoreCase {
    const char* name;
    std::string lastShard;
    QString selected;
};

class StartupRestore : public StartupSettings, public testing::WithParamInterface<RestoreCase> {};

TEST_P(StartupRestore, SelectsTheLastShardWithoutEnablingEditAndDelete) {
    // This name has 5 + 150 = 155 characters, more than the 150 that CV10.cur can hold. The
    // CutLongName case below stores its first 150.
    dir.write("Shards.zem", Shards + std::string("Gamma") + std::string(150, 'g') +
                                "\r\nc.exe\r\n1\r\n/g/\r\n[ZEM FINESHARD]\r\n");
    dir.write("CV10.cfg", "");
    dir.write("CV10.cur", currentBytes(GetParam().lastShard, '\0'));
    ProgramRun run;
    EXPECT_EQ(run.start(), 0);
    EXPECT_EQ(run.chooser()->currentText(), GetParam().selected);
    EXPECT_EQ(run.chooser()->hasSelection(), !GetParam().selected.isEmpty());
    // A restored selection does not enable both buttons, whereas picking an item by hand does, as
    // the configuration test further down shows.
    EXPECT_FALSE(run.editAndDeleteEnabled());
    EXPECT_FALSE(run.closeBox()->isChecked());
}

// The stored name has to match a shard's name exactly: another case, a mere beginning, or a long
// name cut to 150 characters selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, StartupRestore,
    testing::Values(RestoreCase{"Existing", "Beta", "Beta"}, RestoreCase{"CaseDiffers", "beta", ""},
                    RestoreCase{"Prefix", "Alph", ""}, RestoreCase{"Gone", "Delta", ""},
                    RestoreCase{"CutLongName", "Gamma" + std::string(145, 'g'), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a Start the file is written back as it was read: the flag byte 2
// too, and checking the box is not remembered.
TEST_F(StartupSettings, FlagTwoStartsCheckedAndIsWrittenBackUnchanged) {
    dir.write("CV10.cfg", "");
    std::string current = currentBytes("Alpha", '\x02');
    // Bytes 20 to 24 lie in the name field but behind the text "Alpha". They must come back
    // unchanged, so the record has to be written whole and not rebuilt from the name.
    current.replace(20, 5, "tail!");
    dir.write("CV10.cur", current);
    ProgramRun run;
    run.start();
    EXPECT_TRUE(run.closeBox()->isChecked());
    QTest::keyClick(run.closeBox(), Qt::Key_Space);
    EXPECT_FALSE(run.closeBox()->isChecked());
    run.window.close();
    EXPECT_EQ(dir.read("CV10.cur"), current);
}

TEST_F(StartupSettings, LongerCurrentFileIsRewrittenWithTheRecordOnly) {
    dir.write("CV10.cfg", "");
    const std::string current = currentBytes("Beta", '\x01');
    // 152 bytes of record plus 48 more make 200. The surplus raises no error on reading and is
    // gone after closing.
    dir.write("CV10.cur", current + std::string(48, 'x'));
    ProgramRun run;
    run.start();
    EXPECT_TRUE(run.closeBox()->isChecked());
    run.window.close();
    EXPECT_EQ(dir.read("CV10.cur"), current);
}

// The file holds a name that exists and a set flag, yet neither shows up in the window, so it was
// not read. Closing then opens no message and leaves the file as it was.
TEST_F(StartupSettings, ReadOnlyCurrentFileIsNeitherReadNorWrittenSilently) {
    dir.write("Shards.zem", Shards);
    dir.write("CV10.cfg", "");
    const std::string current = currentBytes("Alpha", '\x01');
    dir.write("CV10.cur", current);
    makeReadOnly("CV10.cur");
    ProgramRun run;
    EXPECT_EQ(run.start(), 0);
    EXPECT_FALSE(run.closeBox()->isChecked());
    EXPECT_FALSE(run.chooser()->hasSelection());
    EXPECT_EQ(run.act({}, [&] { run.window.close(); }), 0);
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_EQ(dir.read("CV10.cur"), current);
}

// A CV10.cfg that exists but is read-only is treated like a missing one. The third modal window is
// the error from trying to write it on confirming.
TEST_F(StartupSettings, ReadOnlyConfigurationTakesTheFirstRunPathAndConfirmingRaises) {
    const std::string config = configBytes("/old/", '\0', 1);
    dir.write("CV10.cfg", config);
    makeReadOnly("CV10.cfg");
    ProgramRun run;
    QString error;
    test::ModalScript script;
    script.then(chooseLanguage(0))
        .then(configuration("Options", QString::fromStdString(rootedPath("new"))))
        .then(test::clickOkOfMessageBox(&error));
    EXPECT_EQ(run.start(script), 3);
    EXPECT_TRUE(error.contains("CV10.cfg")) << error.toStdString();
    EXPECT_EQ(dir.read("CV10.cfg"), config);
    EXPECT_EQ(run.state.Config.UODir.view(), rootedPath("new/"));  // kept in memory
    EXPECT_EQ(run.labels(), DesignLabels);                         // but not applied
}

// Start stores the started shard's name, cut to 150, and the box's state at
// that moment; whatever closes the window writes them.
struct CloseCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*close)(TForm01& window);
};

class ClosingWrites : public StartupSettings, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWrites, TheCurrentStateAsTheLastStartLeftIt) {
    dir.write("CV10.cfg", "");
    ProgramRun run;
    run.start();
    // Sets the state directly in place of a Start. Of the 200 characters assigned, 150 arrive in
    // the file.
    run.state.Current.LastShard = std::string(200, 'n');
    run.state.Current.CloseOnStart = 1;
    GetParam().close(run.window);
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_EQ(dir.read("CV10.cur"), currentBytes(std::string(150, 'n'), '\x01'));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingWrites,
    testing::Values(CloseCase{"Exit", [](TForm01& w) { child<QAction>(&w, "Exit1")->trigger(); }},
                    CloseCase{"CloseBox", [](TForm01& w) { w.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32  // file-size limits
// The file-size limit makes the write fail part-way, for real.
TEST_F(StartupSettings, FailedCloseWriteShowsTheErrorAndKeepsTheWindowOpen) {
    dir.write("CV10.cfg", "");
    const std::string previous = currentBytes("Old", '\0');
    dir.write("CV10.cur", previous);
    ProgramRun run;
    run.start();
    run.state.Current.LastShard = "New";
    QString error;
    {
        test::FileSizeLimit limit(100);
        test::ModalScript script;
        script.then(test::clickOkOfMessageBox(&error));
        EXPECT_EQ(run.act(script, [&] { run.window.close(); }), 1);
    }
    EXPECT_TRUE(error.contains("CV10.cur")) << error.toStdString();
    EXPECT_TRUE(run.window.isVisible());
    // The old record must survive the failed write whole, not cut or half replaced.
    EXPECT_EQ(dir.read("CV10.cur"), previous);

    // The window is still usable after the error, and a second close, now without the limit,
    // writes the new name.
    run.window.close();
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_EQ(dir.read("CV10.cur"), currentBytes("New", '\0'));
}
#endif

TEST_F(StartupSettings, ConfigurationRewritesTheFileRelabelsAndClearsTheSelection) {
    dir.write("Shards.zem", Shards);
    // The long directory and the 0x5a filler leave recognisable bytes in the record, so the test
    // can see which of them a shorter directory overwrites.
    dir.write("CV10.cfg", configBytes("/a/long/game/directory/", '\x5a', 0));
    dir.write("CV10.cur", currentBytes("Alpha", '\0'));
    {
        ProgramRun run;
        run.start();
        // Picking by hand enables both buttons. The change of configuration must then clear the
        // selection while leaving them enabled.
        test::pickItem(run.chooser(), 0);
        ASSERT_TRUE(run.editAndDeleteEnabled());
        test::ModalScript script;
        script.then([](QWidget* dialog) {
            EXPECT_EQ(child<QLineEdit>(dialog, "EUODir")->text(), "/a/long/game/directory/");
            test::pickItem(child<QComboBox>(dialog, "CBLanguage"), 1);
            // Builds the shared handler and calls it at once on this dialog. The caption is still
            // the English one, because the new language is not applied before confirming.
            configuration("Options", QString::fromStdString(rootedPath("g")))(dialog);
        });
        run.configure(script);
        // Starts from the old record with language 1, then replaces the length byte and the text
        // alone. If the new directory is "/g/", byte 0 becomes 3, bytes 1 to 3 take the text, and
        // "long/game/directory/" stays from byte 4 on.
        std::string expected = configBytes("/a/long/game/directory/", '\x5a', 1);
        const std::string typed = rootedPath("g/");
        expected[0] = char(typed.size());  // the new directory's length byte and text
        expected.replace(1, typed.size(), typed);
        EXPECT_EQ(dir.read("CV10.cfg"), expected);
        EXPECT_EQ(run.labels(), ItalianLabels);
        EXPECT_FALSE(run.chooser()->hasSelection());
        EXPECT_EQ(run.chooser()->currentText(), "");
        EXPECT_TRUE(run.editAndDeleteEnabled());
    }
    // The next run reads only the new directory.
    ProgramRun next;
    next.start();
    test::ModalScript script;
    script.then([](QWidget* dialog) {
        // The old text behind the new directory is still in the file, but the length byte keeps it
        // out of the field.
        EXPECT_EQ(child<QLineEdit>(dialog, "EUODir")->text().toStdString(), rootedPath("g/"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    next.configure(script);
}

#ifndef _WIN32  // file-size limits
TEST_F(StartupSettings, FailedConfigurationWriteKeepsTheValuesButDoesNotRelabel) {
    const std::string previous = configBytes("/old/", '\0', 0);
    dir.write("CV10.cfg", previous);
    ProgramRun run;
    run.start();
    ASSERT_EQ(run.labels(), EnglishLabels);
    QString error;
    {
        // 100 bytes are too few for the configuration's 156, so the write fails on confirming.
        test::FileSizeLimit limit(100);
        test::ModalScript script;
        script
            .then([](QWidget* dialog) {
                test::pickItem(child<QComboBox>(dialog, "CBLanguage"), 1);
                configuration("Options", "/new")(dialog);
            })
            .then(test::clickOkOfMessageBox(&error));
        run.configure(script);
    }
    EXPECT_TRUE(error.contains("CV10.cfg")) << error.toStdString();
    EXPECT_EQ(dir.read("CV10.cfg"), previous);
    // Memory and file differ after the failure: the new directory and language stay in the state,
    // the file keeps the old ones, and the labels remain English because relabelling depends on a
    // successful write.
    EXPECT_EQ(run.state.Config.UODir.view(), "/new/");
    EXPECT_EQ(run.state.Config.Language, 1);
    EXPECT_EQ(run.labels(), EnglishLabels);
}
#endif

// Bad input: every length from 0 to 200 bytes with random contents starts
// with the designed outcome: nothing for an empty file, one error box for a
// short one, the record for the rest.
std::string randomBytes(std::mt19937& random, std::size_t length) {
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        // The cast keeps the low eight bits of each random number.
        byte = char(random());
    }
    return bytes;
}

// Starts a run, closing every modal window that shows; returns their count.
int startClosingEveryModal(ProgramRun& run) {
    test::ModalScript script;
    for (int i = 0; i < 3; ++i) {
        script.then([](QWidget* dialog) { dialog->close(); });
    }
    return script.run([&] { test::showAndActivate(&run.window); });
}

TEST_F(StartupSettings, EveryConfigurationFileLengthStartsAsDesigned) {
    // A fixed seed gives the same bytes in each run, so a failing length can be repeated.
    std::mt19937 random(5150);
    for (std::size_t length = 0; length <= 200; ++length) {
        SCOPED_TRACE("CV10.cfg of " + std::to_string(length) + " bytes");
        std::string bytes = randomBytes(random, length);
        if (length >= 156 && length % 2 == 0) {
            // The length 4 is needed because the literal contains zero bytes; without it the
            // string would end after the first byte. The four bytes are the number 1 with its
            // lowest byte first.
            bytes.replace(152, 4, std::string("\x01\0\0\0", 4));  // Italian
        }
        dir.write("CV10.cfg", bytes);
        ProgramRun run;
        // The edges are 0, 1, 155 and 156: an empty file gives no error, 1 and 155 bytes give one,
        // and 156 or more give none.
        const bool shortFile = length > 0 && length < 156;
        EXPECT_EQ(startClosingEveryModal(run), shortFile ? 1 : 0);
        if (length < 156) {
            EXPECT_EQ(run.labels(), DesignLabels);
        } else {
            // Even lengths were given language 1 above. Odd ones keep a random number, which is
            // English unless it happens to be exactly 1.
            EXPECT_EQ(run.labels(), length % 2 == 0 ? ItalianLabels : EnglishLabels);
        }
        // The bytes that were there must be in the record even when the file was short: 100 bytes
        // compare 100, 200 compare 156, and an empty file compares none.
        EXPECT_EQ(std::memcmp(&run.state.Config, bytes.data(), std::min<std::size_t>(length, 156)),
                  0);
    }
}

TEST_F(StartupSettings, EveryCurrentStateFileLengthStartsAndClosesAsDesigned) {
    dir.write("CV10.cfg", "");
    std::mt19937 random(1984);
    for (std::size_t length = 0; length <= 200; ++length) {
        SCOPED_TRACE("CV10.cur of " + std::to_string(length) + " bytes");
        const std::string bytes = randomBytes(random, length);
        dir.write("CV10.cur", bytes);
        ProgramRun run;
        const bool shortFile = length > 0 && length < 152;
        EXPECT_EQ(startClosingEveryModal(run), shortFile ? 1 : 0);
        // Byte 151 is the flag, and anything but zero checks the box. The length is tested first,
        // so a short file's bytes are not indexed past their end.
        EXPECT_EQ(run.closeBox()->isChecked(), length >= 152 && bytes[151] != 0);
        run.window.close();
        // Closing writes 152 bytes whatever was read: a file of 40 comes back with 112 zero bytes
        // added, one of 200 loses its last 48.
        std::string written = bytes.substr(0, 152);
        written.resize(152, '\0');
        EXPECT_EQ(dir.read("CV10.cur"), written);
    }
}

}  // namespace
}  // namespace corvane
