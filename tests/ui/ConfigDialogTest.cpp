/*
 * Drives a configuration dialog, the directory picker it opens and a language chooser with
 * simulated keys and clicks, and checks their layout, their texts and what they leave in the
 * shared `state`. Tests put their starting values into `state`, then run the dialog modally. While
 * `exec()` blocks, the steps queued in a `ModalScript` act on the windows that come up, and the
 * script's return value tells how many steps ran. A step therefore has to end its dialog, and
 * results are checked after `exec()` has returned. The suites with parameters derive from the
 * dialog's fixture, so they share its lookups by object name.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string_view>

#include "platform/PathRules.h"
#include "support/RootedPath.h"
#include "support/ui/UiTestSupport.h"
#include "ui/ConfigDialog.h"
#include "ui/LanguageChooser.h"
#include "ui/widgets/DirectoryList.h"

namespace corvane {
namespace {

using test::child;
using test::rootedPath;

QString rootedText(std::string_view parts) {
    return QString::fromStdString(rootedPath(parts));
}

// Runs a dialog modally while `act` drives it; returns its result.
int execDriven(QDialog& dialog, const std::function<void(QDialog*)>& act) {
    // Neither Rejected (0) nor Accepted (1), so a run in which `exec()` delivered no result cannot
    // pass for either ending.
    int result = -1;
    test::ModalScript script;
    script.then([&](QWidget* shown) {
        EXPECT_EQ(shown, &dialog);
        act(&dialog);
    });
    // Two spare steps wait for windows that should not come up. Together with the expected count
    // of 1 below, a run passes only if `act` was the single step needed.
    script.then(test::unexpectedModal).then(test::unexpectedModal);
    EXPECT_EQ(script.run([&] { result = dialog.exec(); }), 1);
    return result;
}

// Finds the controls by object name on each call and hands them out typed, so a renamed control
// shows up in these helpers first.
class ConfigDialog : public test::UiTest {
protected:
    QLineEdit* directory() { return child<QLineEdit>(&dialog, "EUODir"); }
    QComboBox* language() { return child<QComboBox>(&dialog, "CBLanguage"); }
    QPushButton* button(const char* name) { return child<QPushButton>(&dialog, name); }
    // Opening fills the field from the configuration, and simulated keys insert into the text that
    // is there. Clearing first makes `text` the whole content: with "/old/" configured, typing
    // "/new" must not give a mixture of both.
    void typeDirectory(const QString& text) {
        directory()->clear();
        QTest::keyClicks(directory(), text);
    }

    // Built before the test body runs. What a body writes to `state` can reach the controls only
    // because the dialog reads it on opening, not in its constructor.
    TForm02 dialog;
};

TEST_F(ConfigDialog, DesignedLayout) {
    execDriven(dialog, [&](QDialog*) {
        EXPECT_EQ(dialog.size(), QSize(398, 155));
        // Equal limits mean the user cannot resize the dialog; the chooser further down is checked
        // for the opposite.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(dialog.pos(), test::centredPosition(&dialog));
        // Pins the designed layout: positions and sizes as designed, not restated code.
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {
            {"GBUODir", {8, 16, 377, 73}},         {"EUODir", {32, 24, 209, 21}},
            {"BBChangeUoDir", {248, 24, 105, 25}}, {"GBLanguage", {8, 96, 185, 49}},
            {"CBLanguage", {8, 16, 169, 21}},      {"BBOk", {200, 112, 75, 25}},
            {"BBCancel", {296, 112, 75, 25}},
        };
        for (const auto& control : controls) {
            QWidget* widget = child<QWidget>(&dialog, control.name);
            // The pointer is used right below, so a missing control has to end the step here
            // instead of only being noted.
            ASSERT_NE(widget, nullptr);
            // `geometry()` counts from the parent widget. EUODir's 32, 24 is measured from the
            // corner of GBUODir, not of the dialog, which is why the parents are checked as well.
            EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
            EXPECT_TRUE(widget->isVisible()) << control.name;
        }
        EXPECT_EQ(directory()->parentWidget()->objectName(), "GBUODir");
        EXPECT_EQ(language()->parentWidget()->objectName(), "GBLanguage");
        // This button has to exist, since the call goes through its pointer, but must not show.
        EXPECT_FALSE(button("BBCaricaLingua")->isVisible());
        EXPECT_TRUE(language()->isEditable());
        ASSERT_EQ(language()->count(), 2);
        EXPECT_EQ(language()->itemText(0), "English");
        EXPECT_EQ(language()->itemText(1), "Italiano");
        EXPECT_TRUE(button("BBOk")->isDefault());
        EXPECT_FALSE(button("BBOk")->icon().isNull());
        // Nothing else closes the dialog; without this key `exec()` would go on blocking and the
        // test would not finish.
        QTest::keyClick(directory(), Qt::Key_Escape);
    });
}

// Pairs a language number with the captions expected for it. `texts` must keep the order in which
// the test collects the captions, because the two are compared as whole lists.
struct LabelCase {
    const char* name;
    std::int32_t language;
    QStringList texts;  // caption, GBUODir, BBChangeUoDir, GBLanguage, BBOk, BBCancel
};

class ConfigDialogLabels : public ConfigDialog, public testing::WithParamInterface<LabelCase> {};

TEST_P(ConfigDialogLabels, TakeTheTextsOfTheLanguageAppliedWhenItOpens) {
    state.Config.Language = GetParam().language;
    // The language is applied after the fixture has already built `dialog`. Captions fixed at
    // construction could not satisfy both the English and the Italian case, so they have to be
    // taken over on opening.
    state.BBApplicaLinguaCorrenteClick();
    execDriven(dialog, [&](QDialog*) {
        const QStringList shown{dialog.windowTitle(),
                                child<QGroupBox>(&dialog, "GBUODir")->title(),
                                button("BBChangeUoDir")->text(),
                                child<QGroupBox>(&dialog, "GBLanguage")->title(),
                                button("BBOk")->text(),
                                button("BBCancel")->text()};
        EXPECT_EQ(shown, GetParam().texts);
        QTest::keyClick(directory(), Qt::Key_Escape);
    });
}

// The last argument makes the case's name the end of the test's name. GoogleTest requires these
// names to be unique within the suite and to consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ConfigDialogLabels,
                         testing::Values(LabelCase{"English",
                                                   0,
                                                   {"Options", "Ultima On Line Directory",
                                                    "Browse UO Dir", "Language", "Ok", "Cancel"}},
                                         LabelCase{
                                             "Italian",
                                             1,
                                             {"Opzioni", "Directory di Ultima On Line",
                                              "Ricerca la directory", "Lingua", "Ok", "Annulla"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// `selected` and `text` are what the language box shows after opening: the matching item, or -1
// and no text when the number has none.
struct OpeningCase {
    const char* name;
    std::int32_t language;
    int selected;
    QString text;
};

class ConfigDialogOpening : public ConfigDialog, public testing::WithParamInterface<OpeningCase> {};

TEST_P(ConfigDialogOpening, ShowsTheConfiguration) {
    state.Config.UODir = "/games/uo/";
    state.Config.Language = GetParam().language;
    execDriven(dialog, [&](QDialog*) {
        EXPECT_EQ(directory()->text(), "/games/uo/");
        EXPECT_EQ(language()->currentIndex(), GetParam().selected);
        EXPECT_EQ(language()->currentText(), GetParam().text);
        QTest::keyClick(directory(), Qt::Key_Escape);
    });
}

// The box holds items 0 and 1, so 2 lies just past the end and -1 just before the start. Both must
// leave the box without a selection instead of falling back to English.
INSTANTIATE_TEST_SUITE_P(Languages, ConfigDialogOpening,
                         testing::Values(OpeningCase{"English", 0, 0, "English"},
                                         OpeningCase{"Italian", 1, 1, "Italiano"},
                                         OpeningCase{"Two", 2, -1, ""},
                                         OpeningCase{"MinusOne", -1, -1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// What OK stores: the text with the system's separator appended (shown in
// the field too), cut to 150 bytes, and the picked language or -1.
struct OkCase {
    const char* name;
    // Configured before opening, so it decides what the box shows until `chooseLanguage` acts on
    // it.
    std::int32_t languageBefore;
    QString typed;
    std::function<void(QComboBox*)> chooseLanguage;
    // The field's text after OK. It can be longer than `stored`, because the cut applies to the
    // configuration and not to the field.
    QString shown;
    std::string stored;
    std::int32_t language;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a
// parameter. Without it, the raw bytes of the struct would be printed.
void PrintTo(const OkCase& c, std::ostream* out) {
    *out << c.name;
}

class ConfigDialogOk : public ConfigDialog, public testing::WithParamInterface<OkCase> {};

TEST_P(ConfigDialogOk, StoresTheFieldsAndEndsWithOk) {
    const OkCase& c = GetParam();
    state.Config.Language = c.languageBefore;
    const int result = execDriven(dialog, [&](QDialog*) {
        c.chooseLanguage(language());
        typeDirectory(c.typed);
        // Return in the line edit presses the default button, BBOk, so the whole OK path runs
        // without a click.
        QTest::keyClick(directory(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The dialog belongs to the fixture and outlives `exec()`, so its field can still be read
    // after it has closed.
    EXPECT_EQ(directory()->text(), c.shown);
    EXPECT_EQ(state.Config.UODir.view(), c.stored);
    EXPECT_EQ(state.Config.Language, c.language);
}

// Leaves what opening selected. A configured 0 or 1 is stored again unchanged, while 2 selects
// nothing on opening and therefore comes back as -1.
const auto keep = [](QComboBox*) {};
const auto pickItaliano = [](QComboBox* box) { test::pickItem(box, 1); };
const auto pickEnglish = [](QComboBox* box) { test::pickItem(box, 0); };
// Selecting everything first makes the letters replace the current item's text instead of
// extending it. They spell the name of item 1 exactly, yet the case expects -1, since only a
// picked item counts.
const auto typeItaliano = [](QComboBox* box) {
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "Italiano");
};
// Taken from the platform the test runs on, so the expected texts below hold for either style.
const QString Separator = QString(QLatin1Char(path::separator(path::NativeStyle)));
// Ten characters more than the 150 bytes that are kept, so a separator appended as character 161
// falls into the part cut off.
const QString Long = QString(160, 'd');
// A directory written with the other system's separator, which is no
// separator here: the system's own is appended all the same.
#ifdef _WIN32
const QString ForeignDirectory = QStringLiteral("C:/uo/");
#else
const QString ForeignDirectory = QStringLiteral("C:\\uo\\");
#endif

// The separator is appended before the cut: for `Long` the field shows 161 characters, while the
// stored 150 have no separator at the end. Spaces are not trimmed, so three of them pass as a
// directory and only a truly empty field is refused. Where the separator is already there, no
// second one is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDialogOk,
    testing::Values(OkCase{"SeparatorAppended", 0, rootedText("games/uo"), keep,
                           rootedText("games/uo/"), rootedPath("games/uo/"), 0},
                    OkCase{"SeparatorKept", 0, rootedText("games/uo/"), pickItaliano,
                           rootedText("games/uo/"), rootedPath("games/uo/"), 1},
                    OkCase{"OnlyTheSystemsSeparatorCounts", 1, ForeignDirectory, pickEnglish,
                           ForeignDirectory + Separator,
                           (ForeignDirectory + Separator).toStdString(), 0},
                    OkCase{"SpacesAreADirectory", 1, "   ", keep, "   " + Separator,
                           ("   " + Separator).toStdString(), 1},
                    OkCase{"CutTo150LosesTheSeparator", 0, Long, keep, Long + Separator,
                           std::string(150, 'd'), 0},
                    OkCase{"TypedLanguageIsNone", 0, rootedText("uo"), typeItaliano,
                           rootedText("uo/"), rootedPath("uo/"), -1},
                    OkCase{"UnknownLanguageStaysNone", 2, rootedText("uo"), keep, rootedText("uo/"),
                           rootedPath("uo/"), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigDialog, OkWithAnEmptyFieldShowsTheMessageAndStaysOpen) {
    // The message is compared with its English wording at the end, so the base texts are put in
    // place first.
    state.BBApplicaLinguaBaseClick();
    state.Config.Language = 0;
    QString message;
    int result = -1;
    test::ModalScript script;
    script
        .then([&](QWidget*) {
            test::pickItem(language(), 1);
            // Deferred so that this step can finish before the click brings up the message box.
            // The return to the dialog can then be handled as a step of its own.
            test::later([&] { QTest::mouseClick(button("BBOk"), Qt::LeftButton); });
        })
        .then(test::clickOkOfMessageBox(&message))
        .then([&](QWidget* shown) {
            // Back from the message box: no new activation resets the fields.
            EXPECT_EQ(shown, &dialog);
            // A refused OK stores nothing, not even the language, which was valid: the box keeps
            // the new pick of 1 while `Config.Language` still holds 0.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(directory()->text(), "");
            EXPECT_EQ(language()->currentIndex(), 1);
            EXPECT_EQ(state.Config.Language, 0);
            EXPECT_TRUE(state.Config.UODir.empty());
            QTest::keyClicks(directory(), rootedText("uo"));
            // `Key_Enter` is the key on the number pad; the other tests press `Key_Return`. Both
            // have to reach the default button.
            QTest::keyClick(directory(), Qt::Key_Enter);
        })
        .then(test::unexpectedModal);
    // The dialog, the message box and the dialog again make three. The fourth step is there to
    // report a window after that.
    EXPECT_EQ(script.run([&] { result = dialog.exec(); }), 3);
    EXPECT_EQ(message, "You must choose Ultima On Line directory");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Config.UODir.view(), rootedPath("uo/"));
    EXPECT_EQ(state.Config.Language, 1);
}

// One way to leave the dialog without OK; `cancel` receives the shown dialog and has to close it.
struct CancelCase {
    const char* name;
    std::function<void(QDialog*)> cancel;
};

class ConfigDialogCancel : public ConfigDialog, public testing::WithParamInterface<CancelCase> {};

TEST_P(ConfigDialogCancel, LeavesTheConfigurationAlone) {
    state.Config.UODir = "/old/";
    state.Config.Language = 0;
    // Copied before the dialog opens, so a change made on opening would be noticed too, not only
    // one made on closing.
    const ConfigRecord before = state.Config;
    const int result = execDriven(dialog, [&](QDialog* shown) {
        // Both fields are given new values first. Otherwise a cancel that wrongly stored them
        // would write back the old values and go unnoticed.
        test::pickItem(language(), 1);
        typeDirectory("/new");
        GetParam().cancel(shown);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Comparing the bytes covers the whole record, including fields this test does not name. It
    // works only as long as the record keeps its data in place, not behind pointers.
    EXPECT_EQ(std::memcmp(&state.Config, &before, sizeof before), 0);
}

// The key, the button and the window's close box take different routes through Qt, but all have to
// end as Rejected.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfigDialogCancel,
    testing::Values(CancelCase{"Escape",
                               [](QDialog* d) {
                                   QTest::keyClick(child<QLineEdit>(d, "EUODir"), Qt::Key_Escape);
                               }},
                    CancelCase{"CancelButton",
                               [](QDialog* d) {
                                   QTest::mouseClick(child<QPushButton>(d, "BBCancel"),
                                                     Qt::LeftButton);
                               }},
                    CancelCase{"CloseBox", [](QDialog* d) { d->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed item text is no choice, neither after leaving the field nor after
// Enter, which presses OK.
TEST_F(ConfigDialog, TypedLanguageStaysUnchosenThroughTabAndEnter) {
    const int result = execDriven(dialog, [&](QDialog*) {
        // A directory is needed, because OK with an empty field would bring up the message box and
        // keep the dialog open.
        typeDirectory("/uo");
        language()->setFocus();
        language()->lineEdit()->selectAll();
        QTest::keyClicks(language()->lineEdit(), "English");
        // An editable `QComboBox` can select a matching item by itself when editing ends. The
        // typed "English" must not turn into index 0 that way.
        QTest::keyClick(language()->lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(language()->currentIndex(), -1);
        // Tab has moved the focus on, so it is brought back to try the second way of ending the
        // edit, the Return key.
        language()->setFocus();
        QTest::keyClick(language()->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Config.Language, -1);
}

// Works on the chooser as the fixture above does on the configuration dialog. Its tests run
// through the same `execDriven`, so a second modal window would fail them as well.
class LanguageChooser : public test::UiTest {
protected:
    QListWidget* list() { return child<QListWidget>(&chooser, "LBLanguage"); }
    QPushButton* ok() { return child<QPushButton>(&chooser, "BBOk"); }
    void clickItem(int row) {
        // `visualItemRect` gives viewport coordinates, and the viewport is also the widget that
        // receives a list's mouse events, so the click is sent there and not to the list.
        const QRect item = list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, item.center());
    }

    TForm06 chooser;
};

TEST_F(LanguageChooser, DesignedLayout) {
    execDriven(chooser, [&](QDialog*) {
        EXPECT_EQ(chooser.windowTitle(), "Form06");
        // Measured with the window frame, unlike the configuration dialog's `size()`, which leaves
        // the frame out.
        EXPECT_EQ(chooser.frameGeometry().size(), QSize(153, 158));
        EXPECT_NE(chooser.minimumSize(), chooser.maximumSize());  // sizeable
        for (const Qt::WindowType hint :
             {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
              Qt::WindowCloseButtonHint}) {
            EXPECT_TRUE(chooser.windowFlags() & hint) << hint;
        }
        EXPECT_EQ(chooser.pos(), test::centredPosition(&chooser));
        EXPECT_EQ(list()->geometry(), QRect(8, 8, 121, 57));
        // `pixelSize()` is -1 for a font set in points, so this also requires the size to be given
        // in pixels.
        EXPECT_EQ(list()->font().pixelSize(), 16);
        ASSERT_EQ(list()->count(), 2);
        EXPECT_EQ(list()->item(0)->text(), "English");
        EXPECT_EQ(list()->item(1)->text(), "Italiano");
        EXPECT_EQ(list()->visualItemRect(list()->item(1)).height(), 20);
        EXPECT_EQ(list()->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(list()->selectedItems().isEmpty());
        EXPECT_EQ(ok()->geometry(), QRect(32, 80, 75, 25));
        EXPECT_EQ(ok()->text(), "OK");
        EXPECT_TRUE(ok()->isDefault());
        // Nothing is selected yet, so there is no choice to confirm; selecting a row enables the
        // button, as the next test shows.
        EXPECT_FALSE(ok()->isEnabled());
        QTest::keyClick(list(), Qt::Key_Return);  // a disabled OK takes no Enter
        EXPECT_TRUE(chooser.isVisible());
        // Escape does not end this dialog, so the step closes the window directly.
        chooser.close();
    });
}

TEST_F(LanguageChooser, NothingLooksChosenAtFirstAndTheFirstDownChoosesEnglish) {
    // 5 belongs to neither row. If it is still there later, nothing was stored, and a 0 or 1 can
    // only come from a choice made here.
    state.Config.Language = 5;
    execDriven(chooser, [&](QDialog*) {
        // The list must have the focus from the start, or a user's first arrow key would not reach
        // it.
        EXPECT_EQ(QApplication::focusWidget(), list());
        // Neither selected nor current: no item is drawn highlighted.
        EXPECT_FALSE(list()->currentIndex().isValid());
        EXPECT_TRUE(list()->selectedItems().isEmpty());
        QTest::keyClick(list(), Qt::Key_Down);
        EXPECT_EQ(list()->currentRow(), 0);
        EXPECT_TRUE(list()->item(0)->isSelected());
        // Stored while the dialog is still open, by the selection itself and before OK is pressed.
        EXPECT_EQ(state.Config.Language, 0);
        EXPECT_TRUE(ok()->isEnabled());
        chooser.close();
    });
}

TEST_F(LanguageChooser, EscapeDoesNotEndItForItHasNoCancelButton) {
    state.Config.Language = 5;
    const int result = execDriven(chooser, [&](QDialog*) {
        // Sent once to the list, which has the focus, and once to the dialog itself, so neither
        // route may close it.
        QTest::keyClick(list(), Qt::Key_Escape);
        QTest::keyClick(&chooser, Qt::Key_Escape);
        EXPECT_TRUE(chooser.isVisible());
        clickItem(1);
        // Tried again after a choice, as OK is enabled by now and the dialog could end; only the
        // Return below may do that.
        QTest::keyClick(list(), Qt::Key_Escape);
        EXPECT_TRUE(chooser.isVisible());
        QTest::keyClick(list(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Config.Language, 1);
}

TEST_F(LanguageChooser, TheChoiceIsStoredAtSelectionAndOkEndsIt) {
    state.Config.Language = 5;
    const int result = execDriven(chooser, [&](QDialog*) {
        clickItem(1);
        EXPECT_EQ(state.Config.Language, 1);
        EXPECT_TRUE(ok()->isEnabled());
        // Row 1 is current, so Up moves to row 0 and replaces the 1 stored by the click.
        QTest::keyClick(list(), Qt::Key_Up);  // the keyboard chooses too
        EXPECT_EQ(state.Config.Language, 0);
        // The key goes to the list but has to press the default button, which is enabled by now.
        QTest::keyClick(list(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Config.Language, 0);
}

TEST_F(LanguageChooser, ClosingKeepsAChoiceAlreadyMade) {
    state.Config.Language = 5;
    // Closed without any selection, so the 5 has to survive; opening alone must not write a
    // language.
    EXPECT_EQ(execDriven(chooser, [&](QDialog* d) { d->close(); }), QDialog::Rejected);
    EXPECT_EQ(state.Config.Language, 5);

    // A second dialog, so the choice is made in a list that has not been shown before.
    TForm06 again;
    const int result = execDriven(again, [&](QDialog* d) {
        const auto* view = child<QListWidget>(d, "LBLanguage");
        const QRect item = view->visualItemRect(view->item(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        d->close();
    });
    // Rejected only says how the window ended. The language was stored at the click and is not
    // taken back, so a caller cannot read this result as "nothing changed".
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(state.Config.Language, 1);
}

// Browse opens the picker for a directory only; `act` drives the picker.
class ConfigBrowse : public ConfigDialog {
protected:
    // Presses Browse in the dialog and lets `act` drive the picker it opens.
    void browse(const std::function<void(QDialog* picker)>& act) {
        test::ModalScript script;
        script.then([&](QWidget*) {
            // The click returns only when the picker has closed, so the next step runs nested
            // inside this one. `reject()` comes after that and ends the dialog itself.
            QTest::mouseClick(button("BBChangeUoDir"), Qt::LeftButton);
            dialog.reject();
        });
        script.then([&](QWidget* picker) {
            ASSERT_EQ(picker->objectName(), "Form03");
            act(qobject_cast<QDialog*>(picker));
        });
        // One step for the dialog and one for the picker; a smaller count would mean that Browse
        // opened nothing.
        EXPECT_EQ(script.run([&] { dialog.exec(); }), 2);
    }
    // What the dialog's field showed when the picker had closed.
    QString fieldAfter(const std::function<void(QDialog* picker)>& act) {
        QString shown;
        test::ModalScript script;
        script.then([&](QWidget*) {
            QTest::mouseClick(button("BBChangeUoDir"), Qt::LeftButton);
            // Read after the picker has closed and before the dialog is rejected, so it is the
            // value a user would see on coming back.
            shown = directory()->text();
            dialog.reject();
        });
        script.then([&](QWidget* picker) { act(qobject_cast<QDialog*>(picker)); });
        script.run([&] { dialog.exec(); });
        return shown;
    }
    // Asks the list in the picker, not `state`, so the tests compare what is really displayed.
    static std::string shownDirectory(QDialog* picker) {
        return child<DirectoryList>(picker, "DLBPercorso")->directory();
    }
};

TEST_F(ConfigBrowse, AnEmptyFieldOpensAtTheDefaultRootAndCancelKeepsTheField) {
    // Nothing is configured here, so the dialog's field is empty when Browse is pressed.
    const QString field = fieldAfter([](QDialog* picker) {
        EXPECT_EQ(shownDirectory(picker), path::defaultRoot());
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    EXPECT_EQ(field, "");
}

TEST_F(ConfigBrowse, OkPutsThePickedDirectoryWithItsSeparatorIntoTheField) {
    state.Config.UODir = dir.path();  // no separator: the picker opens there anyway
    const QString field = fieldAfter([&](QDialog* picker) {
        EXPECT_EQ(shownDirectory(picker), dir.path());
        QTest::mouseClick(child<QPushButton>(picker, "BBOk"), Qt::LeftButton);
    });
    // The picked path gains its separator already on the way into the field, before the dialog's
    // own OK could append one.
    EXPECT_EQ(field.toStdString(), path::withTrailingSeparator(dir.path()));
    EXPECT_EQ(state.Config.UODir.view(), dir.path());  // only the dialog's OK stores
}

TEST_F(ConfigBrowse, AlwaysOpensForADirectoryOnlyAfterTheEditorsHandPickedUse) {
    // As the shard editor leaves the hand-over fields after a hand-picked use.
    state.Setup.PickDirOnly = false;
    state.Setup.PickAllFiles = false;
    state.Setup.PickFiles = {"/a/one.mul", "/b/two.mul"};
    const std::string root(path::defaultRoot());
    state.Config.UODir = root;
    browse([](QDialog* picker) {
        EXPECT_EQ(picker->frameGeometry().width(), 206);
        // Both radio buttons must exist but stay hidden, as a choice of files has no meaning when
        // only a directory is wanted.
        EXPECT_FALSE(child<QRadioButton>(picker, "RBAllFiles")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(picker, "RBSelectFiles")->isVisible());
        QTest::keyClick(picker, Qt::Key_Return);
    });
    // These fields outlive the picker. Both flags, false before, are now true, the picked
    // directory is in `PickDir`, and the file list of the earlier use is left as it was.
    EXPECT_TRUE(state.Setup.PickAllFiles);
    EXPECT_TRUE(state.Setup.PickDirOnly);
    EXPECT_EQ(state.Setup.PickFiles, (StringList{"/a/one.mul", "/b/two.mul"}));
    EXPECT_EQ(state.Setup.PickDir, root);
}

}  // namespace
}  // namespace corvane
