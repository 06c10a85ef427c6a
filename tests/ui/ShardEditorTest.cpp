/*
 * Drives the shard editor dialog with simulated mouse and key input, then compares what it shows
 * and stores with fixed expectations. A test first puts a shard and the taken names into the
 * shared state with handIn, then calls open with a callback that acts on the running dialog, and
 * afterwards checks the result code, the fields and state.Setup.EditShard. The hand-in has to come
 * first, because the editor fills its controls when it is activated. The choose helper nests the
 * file picker inside that callback. The picker also moves the process's working directory, so the
 * last tests check that closing the editor restores it.
 */
#ifndef _WIN32
#include <unistd.h>
#endif

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "support/RootedPath.h"
#include "support/ShardPrinter.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/DirectoryPicker.h"
#include "ui/LocalText.h"
#include "ui/ShardEditor.h"

namespace corvane {
namespace {

using test::child;
using test::textsOf;

// The name test applies no language and still expects this English text, while an empty directory
// is refused in Italian under the same conditions.
const QString InvalidName =
    "Invalid Shard name (another shard has the same name or the name is blank)";

class ShardEditor : public test::UiTest {
protected:
    // Gives the picker real files to list. The two files in games and the one in games/maps let a
    // test tell whether a listing stays in one directory or reaches into the one below. The parent
    // directory is made before its child.
    ShardEditor() {
        dir.makeDirectory("games");
        dir.makeDirectory("games/maps");
        for (const char* name : {"games/a.mul", "games/b.mul", "games/maps/map0.mul"}) {
            dir.write(name, "x");
        }
    }

    // Call this before open. Without a second argument no names are taken, so a name can then be
    // refused just for being empty.
    void handIn(ShardType shard, StringList taken = {}) {
        state.Setup.EditShard = std::move(shard);
        state.Setup.TakenNames = std::move(taken);
    }
    // Runs `act` while the dialog is up and returns the dialog's result code, so `act` has to end
    // the dialog by OK, Cancel, Escape or close.
    int open(const std::function<void()>& act) { return test::runDialog(editor, act); }

    QLineEdit* field(const char* name) { return child<QLineEdit>(&editor, name); }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(&editor, name); }
    QListWidget* files() { return child<QListWidget>(&editor, "LBFiles"); }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(&editor, button), Qt::LeftButton);
    }
    // Replaces the text through key events, as a user would. The explicit Delete matters when
    // `text` is empty: keyClicks then types nothing, and the selected old text would otherwise
    // stay.
    void retype(const char* name, const QString& text) {
        QLineEdit* edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Presses OK and returns the message it shows, if any.
    std::optional<QString> pressOk() {
        return test::answerMessageBox([&] { click("BBOk"); });
    }
    // Opens the picker from the editor and runs `act` on it.
    void choose(const std::function<void(TForm03*)>& act) {
        // `act` has to close the picker itself, which is checked right after it returns.
        test::ModalScript script;
        script.then([&](QWidget* picker) {
            auto* typed = qobject_cast<TForm03*>(picker);
            // A failed ASSERT returns from this lambda, so `act` never gets a null picker.
            ASSERT_NE(typed, nullptr);
            act(typed);
            test::expectClosed(typed);
        });
        // The click must open exactly one modal window; none at all, or a second one, fails here.
        EXPECT_EQ(script.run([&] { click("BBChooseFiles"); }), 1);
    }
    // The result has no trailing separator: games() ends in "games" and games("a.mul") in
    // "games/a.mul". Tests that expect the stored form add the separator themselves.
    std::string games(const std::string& name = {}) {
        return dir.file(name.empty() ? "games" : "games/" + name);
    }

    // A member rather than a local of open, so tests can still read its fields after the dialog
    // has closed.
    TForm05 editor;
};

// Selected-files mode (the false) with both a directory and a list. Having both filled shows that
// the one not in use is kept as well.
const ShardType HandPicked{"Alpha", "uo.exe", false, "/src/", {"/x/1.mul", "/x/2.mul", "/x/3.mul"}};

TEST_F(ShardEditor, ActivationShowsTheHandedInShardInTheDesignedWindow) {
    state.BBApplicaLinguaBaseClick();
    handIn(HandPicked);
    // The checks run while the dialog is shown, since position, focus and visibility are those of
    // the open window.
    const int result = open([&] {
        EXPECT_EQ(editor.size(), QSize(478, 423));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
        EXPECT_EQ(editor.pos(), test::centredPosition(&editor));
        EXPECT_EQ(editor.focusWidget(), field("EShardName"));
        EXPECT_EQ(editor.windowTitle(), "Shard");
        // Pins the designed layout: positions and sizes as designed, not restated code.
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {
            {"EShardName", {32, 24, 249, 21}},     {"ENomeFileDaEseguire", {296, 24, 161, 21}},
            {"BBChooseFiles", {168, 56, 161, 41}}, {"RBAllFilesInPath", {32, 96, 417, 17}},
            {"EDir", {32, 112, 417, 21}},          {"RBSelectedFiles", {32, 136, 417, 17}},
            {"LBFiles", {32, 152, 417, 201}},      {"BBOk", {112, 376, 75, 25}},
            {"BBCancel", {304, 376, 75, 25}},
        };
        for (const auto& control : controls) {
            EXPECT_EQ(child<QWidget>(&editor, control.name)->geometry(), control.geometry)
                << control.name;
        }
        EXPECT_EQ(child<QLabel>(&editor, "LShardName")->pos(), QPoint(32, 8));
        EXPECT_EQ(child<QLabel>(&editor, "LFileExe")->pos(), QPoint(296, 8));
        EXPECT_EQ(child<QLabel>(&editor, "LFileExe")->text(), "File name to Execute (in UO Dir)");
        EXPECT_EQ(child<QPushButton>(&editor, "BBChooseFiles")->text(),
                  "Chose the files / directory");
        EXPECT_EQ(radio("RBAllFilesInPath")->text(), "All files in path");
        EXPECT_EQ(child<QPushButton>(&editor, "BBCancel")->text(), "Cancel");
        // Hidden, yet still the last stop in the focus chain checked below.
        EXPECT_FALSE(child<QWidget>(&editor, "BBCaricaLingua")->isVisible());

        EXPECT_EQ(field("EShardName")->text(), "Alpha");
        EXPECT_EQ(field("ENomeFileDaEseguire")->text(), "uo.exe");
        EXPECT_EQ(field("EDir")->text(), "/src/");
        EXPECT_TRUE(radio("RBSelectedFiles")->isChecked());
        EXPECT_FALSE(radio("RBAllFilesInPath")->isChecked());
        EXPECT_FALSE(field("EDir")->isEnabled());
        EXPECT_TRUE(files()->isEnabled());
        EXPECT_EQ(textsOf(files()), QStringList({"/x/1.mul", "/x/2.mul", "/x/3.mul"}));
        EXPECT_EQ(files()->selectionMode(), QAbstractItemView::SingleSelection);

        // Follows the focus chain from the name field and keeps the editor's direct children that
        // accept Tab, which leaves out labels and the inner widgets of the list. The chain is a
        // ring, so the loop stops by count: with nine such controls it would wrap round and add
        // "EShardName" as the tenth, and the comparison would fail instead of the loop running on.
        QStringList chain{"EShardName"};
        for (QWidget* next = field("EShardName")->nextInFocusChain(); chain.size() < 10;
             next = next->nextInFocusChain()) {
            if (next->parentWidget() == &editor && (next->focusPolicy() & Qt::TabFocus)) {
                chain << next->objectName();
            }
        }
        EXPECT_EQ(chain, QStringList({"EShardName", "ENomeFileDaEseguire", "BBChooseFiles",
                                      "RBAllFilesInPath", "EDir", "RBSelectedFiles", "LBFiles",
                                      "BBOk", "BBCancel", "BBCaricaLingua"}));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Escape must leave the handed-in record untouched, field for field.
    EXPECT_EQ(state.Setup.EditShard, HandPicked);
}

// Changing the mode swaps which control is enabled but clears neither, so going there and back
// loses nothing.
TEST_F(ShardEditor, SwitchingModesKeepsTheDirectoryAndTheList) {
    handIn(HandPicked);
    open([&] {
        test::clickRadio(radio("RBAllFilesInPath"));
        EXPECT_TRUE(field("EDir")->isEnabled());
        EXPECT_FALSE(files()->isEnabled());
        EXPECT_FALSE(radio("RBSelectedFiles")->isChecked());
        test::clickRadio(radio("RBSelectedFiles"));
        EXPECT_FALSE(field("EDir")->isEnabled());
        EXPECT_TRUE(files()->isEnabled());
        EXPECT_EQ(field("EDir")->text(), "/src/");
        EXPECT_EQ(files()->count(), 3);
        editor.close();
    });
}

// `taken` holds the other shards' names, and `name` becomes the last part of the test's name.
struct NameCase {
    const char* name;
    QStringList taken;
    QString typed;
    bool accepted;
};

class ShardEditorName : public ShardEditor, public testing::WithParamInterface<NameCase> {};

TEST_P(ShardEditorName, IsCheckedAgainstTheTakenNamesIgnoringCase) {
    // The directory is filled and the executable named, so the name is the one thing OK can object
    // to.
    const ShardType handedIn{"", "client.exe", true, "/games/", {}};
    StringList taken;  // as the state holder keeps names: in the system's encoding
    for (const QString& name : GetParam().taken) {
        taken.push_back(toBytes(name));
    }
    handIn(handedIn, taken);
    std::optional<QString> message;
    const int result = open([&] {
        // Empties the field first, so that typeText starts from nothing.
        retype("EShardName", "");
        test::typeText(field("EShardName"), GetParam().typed);
        message = pressOk();
        // After a refusal the editor is still open with the focus on the name and the typed text
        // intact. Escape then ends it, which is why refused cases expect Rejected below.
        if (editor.isVisible()) {
            EXPECT_EQ(editor.focusWidget(), field("EShardName"));
            EXPECT_EQ(field("EShardName")->text(), GetParam().typed);
            QTest::keyClick(&editor, Qt::Key_Escape);
        }
    });
    if (GetParam().accepted) {
        // The streamed text is evaluated just when the check fails, and then `message` does hold a
        // value.
        EXPECT_FALSE(message.has_value()) << message->toStdString();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(state.Setup.EditShard.Name, toBytes(GetParam().typed));
    } else {
        EXPECT_EQ(message.value_or("no message"), InvalidName);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(state.Setup.EditShard, handedIn);
    }
}

// The comparison covers the whole name and ignores case: "aLPHA" meets "Alpha" and "äRGER" meets
// "Ärger", so both are refused. "Alphabet" merely begins like "Alpha", and "Ärger" differs from
// "Arger" by its accent, so both pass. A single blank is not empty and passes too.
INSTANTIATE_TEST_SUITE_P(
    Names, ShardEditorName,
    testing::Values(NameCase{"Empty", {"Alpha"}, "", false},
                    NameCase{"EmptyWithNothingTaken", {}, "", false},
                    NameCase{"Taken", {"Alpha", "Beta"}, "Beta", false},
                    NameCase{"TakenInOtherCase", {"Alpha", "Beta"}, "aLPHA", false},
                    NameCase{"TakenInOtherCaseBeyondAscii", {"Ärger"}, "äRGER", false},
                    NameCase{"OneBlank", {"Alpha"}, " ", true},
                    NameCase{"Longer", {"Alpha"}, "Alphabet", true},
                    NameCase{"OtherAccent", {"Arger"}, "Ärger", true},
                    NameCase{"AnyNameWhenNothingIsTaken", {}, "Alpha", true}),
    [](const auto& info) { return std::string(info.param.name); });

// `typed` goes into the field by keyboard; `stored` is expected in both the field and the record
// afterwards.
struct DirectoryCase {
    const char* name;
    std::string typed;
    std::string stored;
};

class ShardEditorDirectory : public ShardEditor,
                             public testing::WithParamInterface<DirectoryCase> {};

TEST_P(ShardEditorDirectory, GetsItsSeparatorInTheFieldAndTheRecord) {
    // Files left in the record must be gone after OK, because all-files mode stores an empty list.
    handIn({"Alpha", "client.exe", true, "", {"left", "over"}});
    const int result = open([&] {
        retype("EDir", QString::fromStdString(GetParam().typed));
        QTest::keyClick(field("EDir"), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(toBytes(field("EDir")->text()), GetParam().stored);
    EXPECT_EQ(state.Setup.EditShard,
              (ShardType{"Alpha", "client.exe", true, GetParam().stored, {}}));
}

// A missing separator is added, an existing one is not doubled, and the root stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Directories, ShardEditorDirectory,
    testing::Values(DirectoryCase{"WithoutSeparator", test::rootedPath("games/uo"),
                                  test::rootedPath("games/uo/")},
                    DirectoryCase{"WithSeparator", test::rootedPath("games/uo/"),
                                  test::rootedPath("games/uo/")},
                    DirectoryCase{"Root", test::rootedPath(""), test::rootedPath("")}),
    [](const auto& info) { return std::string(info.param.name); });

// No language is applied here, so the message comes from the Italian set that the state holder
// starts with.
TEST_F(ShardEditor, AllFilesWithoutADirectoryIsRefusedWithTheTabledMessage) {
    handIn({"Alpha", "client.exe", true, "", {}});
    const int result = open([&] {
        field("EDir")->setFocus();
        const auto message =
            test::answerMessageBox([&] { QTest::keyClick(field("EDir"), Qt::Key_Return); });
        EXPECT_EQ(message.value_or(""), "Devi scegliere una directory");
        // The refusal keeps the editor open with the focus on the field to correct, so the test
        // has to close it.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.focusWidget(), field("EDir"));
        editor.close();
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ShardEditor, SelectedFilesWithAnEmptyDirectoryKeepsTheCallersDirectory) {
    handIn({"Alpha", "run.exe", true, "/kept/", {}});
    open([&] {
        // The directory is emptied before the mode changes, because selected-files mode disables
        // the field and a disabled field takes no keys.
        retype("EDir", "");
        retype("ENomeFileDaEseguire", "");
        test::clickRadio(radio("RBSelectedFiles"));
        // Neither the empty directory nor the empty executable is refused in this mode. The
        // executable is stored empty, but the directory keeps the value handed in.
        EXPECT_FALSE(pressOk().has_value());
    });
    EXPECT_EQ(state.Setup.EditShard, (ShardType{"Alpha", "", false, "/kept/", {}}));
}

TEST_F(ShardEditor, AllFilesFromThePickerStoresNoFiles) {
    handIn({"Alpha", "client.exe", true, path::withTrailingSeparator(games()), {}});
    // A leftover from an earlier picker must not turn up in the editor's list.
    state.Setup.PickFiles = {"stale"};
    open([&] {
        choose([&](TForm03* picker) {
            QTest::mouseClick(child<QPushButton>(picker, "BBOk"), Qt::LeftButton);
        });
        // The picker hands back the directory without its final separator, and OK adds it, as the
        // check after closing shows. The disabled list shows a.mul and b.mul but not
        // maps/map0.mul, so the subdirectory is not searched.
        EXPECT_EQ(toBytes(field("EDir")->text()), games());
        EXPECT_EQ(textsOf(files()), QStringList({QString::fromStdString(games("a.mul")),
                                                 QString::fromStdString(games("b.mul"))}));
        EXPECT_FALSE(files()->isEnabled());
        EXPECT_FALSE(pressOk().has_value());
    });
    EXPECT_EQ(toBytes(field("EDir")->text()), path::withTrailingSeparator(games()));
    EXPECT_EQ(state.Setup.EditShard,
              (ShardType{"Alpha", "client.exe", true, path::withTrailingSeparator(games()), {}}));
}

TEST_F(ShardEditor, ThePickerShowsTheEditorsListAndItsCancelChangesNothing) {
    handIn(HandPicked);
    // Opening the picker must replace this old entry with the editor's own three files.
    state.Setup.PickFiles = {"from an earlier picker"};
    open([&] {
        choose([&](TForm03* picker) {
            EXPECT_EQ(textsOf(child<QListWidget>(picker, "LBFilesSelected")),
                      QStringList({"/x/1.mul", "/x/2.mul", "/x/3.mul"}));
            // Changes the mode inside the picker before leaving it, so the checks below prove that
            // a cancelled change does not reach the editor.
            test::clickRadio(child<QRadioButton>(picker, "RBAllFiles"));
            QTest::keyClick(picker, Qt::Key_Escape);
        });
        EXPECT_TRUE(state.Setup.PickFiles.empty());
        EXPECT_EQ(textsOf(files()), QStringList({"/x/1.mul", "/x/2.mul", "/x/3.mul"}));
        EXPECT_EQ(field("EDir")->text(), "/src/");
        EXPECT_TRUE(radio("RBSelectedFiles")->isChecked());
        EXPECT_FALSE(field("EDir")->isEnabled());
        click("BBCancel");
    });
    EXPECT_EQ(state.Setup.EditShard, HandPicked);
}

TEST_F(ShardEditor, AHandMadeListComesBackIntoTheEditor) {
    handIn({"Alpha", "client.exe", true, path::withTrailingSeparator(games()), {}});
    open([&] {
        test::clickRadio(radio("RBSelectedFiles"));
        // Typed before the picker opens, to show that the edit survives the round trip and is
        // stored.
        retype("EShardName", "Beta");
        choose([&](TForm03* picker) {
            EXPECT_EQ(child<QListWidget>(picker, "LBFilesSelected")->count(), 0);
            // The files of games are picked first and the picker then moves to games/maps. The
            // picks have to survive that move, so the stored record combines the directory
            // games/maps with files from games.
            QTest::mouseClick(child<QPushButton>(picker, "BBSelectAll"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(picker, "BBSelect"), Qt::LeftButton);
            test::openDirectory(picker, games("maps"));
            QTest::keyClick(picker, Qt::Key_Return);
        });
        EXPECT_EQ(toBytes(field("EDir")->text()), games("maps"));
        EXPECT_TRUE(files()->isEnabled());
        EXPECT_FALSE(pressOk().has_value());
    });
    EXPECT_EQ(state.Setup.EditShard, (ShardType{"Beta",
                                                "client.exe",
                                                false,
                                                path::withTrailingSeparator(games("maps")),
                                                {games("a.mul"), games("b.mul")}}));
}

// `end` takes the base fixture because the derived one is declared further down; `result` is the
// dialog code that this way of closing gives.
struct EditorEnding {
    const char* name;
    std::function<void(ShardEditor&, TForm05&)> end;
    int result;
};

// The click helper is protected, and the lambdas in the table below are not members. These public
// methods let them press the buttons.
class ShardEditorClosing : public ShardEditor, public testing::WithParamInterface<EditorEnding> {
public:
    void pressOkButton() { click("BBOk"); }
    void pressCancelButton() { click("BBCancel"); }
};

TEST_P(ShardEditorClosing, PutsTheWorkingDirectoryBack) {
    handIn({"Alpha", "client.exe", true, games("maps"), {}});
    const int result = open([&] {
        choose([&](TForm03* picker) {
            QTest::mouseClick(child<QPushButton>(picker, "BBOk"), Qt::LeftButton);
        });
        // Proves that the picker did move the working directory; otherwise the check after closing
        // would pass without anything having been restored.
        EXPECT_EQ(os::currentDirectory(), games("maps"));
        GetParam().end(*this, editor);
    });
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(os::currentDirectory(), dir.path());
    EXPECT_EQ(SavedDir, dir.path());
}

// The casts to ShardEditorClosing hold because these endings are run by that fixture's test alone.
INSTANTIATE_TEST_SUITE_P(
    Endings, ShardEditorClosing,
    testing::Values(
        EditorEnding{
            "Ok",
            [](ShardEditor& t, TForm05&) { static_cast<ShardEditorClosing&>(t).pressOkButton(); },
            QDialog::Accepted},
        EditorEnding{"CancelButton",
                     [](ShardEditor& t, TForm05&) {
                         static_cast<ShardEditorClosing&>(t).pressCancelButton();
                     },
                     QDialog::Rejected},
        EditorEnding{"Escape",
                     [](ShardEditor&, TForm05& e) { QTest::keyClick(&e, Qt::Key_Escape); },
                     QDialog::Rejected},
        EditorEnding{"CloseBox", [](ShardEditor&, TForm05& e) { e.close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32  // Windows removes no process's current directory
TEST_F(ShardEditor, AWorkingDirectoryThatIsGoneIsReportedAndTheDialogStillCloses) {
    dir.makeDirectory("work");
    // Set before the editor opens, so that this is the directory it tries to go back to. It is
    // removed while the dialog is up, and going back then fails on closing.
    os::setCurrentDirectory(dir.file("work"));
    handIn(HandPicked);
    std::optional<QString> error;
    const int result = open([&] {
        ::rmdir(dir.file("work").c_str());
        error = test::answerMessageBox([&] { QTest::keyClick(&editor, Qt::Key_Escape); });
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(editor.isVisible());
    // Stops the test here if no message came, since the next line reads the optional's value.
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains("work")) << error->toStdString();
}
#endif

}  // namespace
}  // namespace corvane
