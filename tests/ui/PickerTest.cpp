/*
 * Drives the directory and file picker with real clicks and key presses on a temporary tree. The
 * inputs go into `state.Setup`, the modal dialog runs with a callback that acts on its controls,
 * and the same `state.Setup` then holds what the picker handed back. Checks inside the callback
 * see the live widgets and the process's current directory; checks after it see the outcome. The
 * fixtures at the end add a drive that cannot be entered and a directory without permissions,
 * where a message box opens on top of the picker.
 */
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "platform/Drives.h"
#include "platform/PathRules.h"
#ifndef _WIN32
#include "support/PermissionChecks.h"
#endif
#include "platform/Directories.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/DirectoryPicker.h"
#include "ui/widgets/DirectoryList.h"
#include "ui/widgets/DriveChooser.h"
#include "ui/widgets/FileList.h"

namespace corvane {
namespace {

using test::child;
using test::textsOf;

// A picker on a temporary tree: games/ with three visible files, a hidden
// one and a subdirectory maps/ with two files; empty/ with nothing.
class Picker : public test::UiTest {
protected:
    // The picker member already exists when this body builds the tree. That works because the
    // picker takes its inputs when it is shown, not when it is constructed.
    Picker() {
        for (const char* name : {"games", "games/maps", "empty"}) {
            dir.makeDirectory(name);
        }
        // Four files go straight into games/, but the lists are expected to count 3: `.hidden` is
        // there to prove that it is left out.
        for (const char* name : {"games/b.mul", "games/A.exe", "games/c.idx", "games/.hidden",
                                 "games/maps/map0.mul", "games/maps/map1.mul"}) {
            dir.write(name, "x");
        }
    }

    // Opens the picker with these inputs and runs `act` once it is up.
    int open(const std::string& pickDir, bool allFiles, bool dirOnly,
             const std::function<void()>& act) {
        // Sets three of the inputs and leaves `PickFiles` alone, so a test that cares about the
        // file list has to fill it before calling this. Returns the dialog's result code, which
        // tells OK from the other endings.
        state.Setup.PickDir = pickDir;
        state.Setup.PickAllFiles = allFiles;
        state.Setup.PickDirOnly = dirOnly;
        return test::runDialog(picker, act);
    }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(&picker, button), Qt::LeftButton);
    }
    QListWidget* list(const char* name) { return child<QListWidget>(&picker, name); }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(&picker, name); }
    std::string shownDirectory() {
        return child<DirectoryList>(&picker, "DLBPercorso")->directory();
    }
    // The size with the window frame. The tests of a stopped activation use `picker.size()`
    // instead, which leaves the frame out, so the two kinds of numbers can't be compared directly.
    QSize outerSize() { return picker.frameGeometry().size(); }
    // Without a name this is the games directory itself, with one a path below it: `games("maps")`
    // gives the path of games/maps.
    std::string games(const std::string& name = {}) {
        return dir.file(name.empty() ? "games" : "games/" + name);
    }

    const std::string root{path::defaultRoot()};
    TForm03 picker;
};

// In directory-only mode the file side stays out of play: the radio buttons are hidden, the window
// keeps the narrow 206 pixels, and `PickFiles` comes back untouched even though all-files is set.
// The entry "kept" would be gone if OK filled the list as it does in file mode.
TEST_F(Picker, EmptyDirectoryOpensAtTheDefaultRootNarrowAndCentred) {
    state.Setup.PickFiles = {"kept"};
    const int result = open("", true, true, [&] {
        EXPECT_EQ(child<DriveChooser>(&picker, "CBDrive")->drive(), root);
        EXPECT_EQ(shownDirectory(), root);
        EXPECT_EQ(os::currentDirectory(), root);
        EXPECT_EQ(outerSize(), QSize(206, 358));
        EXPECT_EQ(picker.frameGeometry().topLeft(),
                  test::centredPosition(&picker, QSize(206, 358)));
        EXPECT_FALSE(radio("RBAllFiles")->isVisible());
        EXPECT_FALSE(radio("RBSelectFiles")->isVisible());
        EXPECT_TRUE(radio("RBAllFiles")->isChecked());
        EXPECT_EQ(picker.windowTitle(), "Seleziona i files o la directory");
        // The key goes to the dialog and not to a button, so this also shows that Return accepts.
        QTest::keyClick(&picker, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Setup.PickDir, root);  // a root keeps its separator
    EXPECT_TRUE(state.Setup.PickAllFiles);
    EXPECT_EQ(state.Setup.PickFiles, StringList{"kept"});
}

// The path goes in as games/maps with a separator at the end and comes back without it. The
// previous test shows the exception: a root such as "/" would be left empty by the same trimming.
TEST_F(Picker, ExistingDirectoryOpensThereAndComesBackWithoutTrailingSeparator) {
    open(path::withTrailingSeparator(games("maps")), true, true, [&] {
        EXPECT_EQ(shownDirectory(), games("maps"));
        EXPECT_EQ(os::currentDirectory(), games("maps"));
        QTest::keyClick(list("DLBPercorso"), Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(state.Setup.PickDir, games("maps"));
}

// A directory that does not exist is handled like an empty input: the picker falls back to the
// root, and OK hands back that root, not the path that was asked for.
TEST_F(Picker, MissingDirectoryOpensAtTheDefaultRoot) {
    open(dir.file("nowhere"), true, true, [&] {
        EXPECT_EQ(shownDirectory(), root);
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickDir, root);
}

// `.config` is created only to be absent from the list. The last three rows must be exactly games,
// Art and maps, so a hidden directory listed below games would push one of them out.
TEST_F(Picker, DirectoryListShowsTheChainThenTheSubdirectoriesAndOpensOnDoubleClick) {
    dir.makeDirectory("games/.config");
    dir.makeDirectory("games/Art");
    open(games(), true, true, [&] {
        QListWidget* entries = list("DLBPercorso");
        const QStringList shown = textsOf(entries);
        ASSERT_GE(shown.size(), 3);
        EXPECT_EQ(shown.front(), QString::fromStdString(root));
        EXPECT_EQ(shown.mid(shown.size() - 3), QStringList({"games", "Art", "maps"}));
        // The chain goes one level deeper each step; the subdirectories one below.
        const int last = int(shown.size()) - 1;
        // For a chain of four, such as root, tmp, x, games, followed by Art and maps, `last` is 5
        // and the expected levels are 0, 1, 2, 3, 4, 4. Capping at `last - 1` puts both
        // subdirectories on the same level, one below games.
        for (int row = 0; row <= last; ++row) {
            EXPECT_EQ(entries->item(row)->data(DirectoryList::LevelRole).toInt(),
                      std::min(row, last - 1));
        }
        test::openDirectory(&picker, games("maps"));
        EXPECT_EQ(shownDirectory(), games("maps"));
        test::openDirectory(&picker, dir.path());  // up the chain
        EXPECT_EQ(shownDirectory(), dir.path());
        EXPECT_EQ(os::currentDirectory(), dir.path());
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickDir, dir.path());
}

// The picker starts in games, where the list fills with 3 files, and moves to maps before OK. Only
// the two map files may come back, with full paths, so the list has to be rebuilt on each change
// of directory and must replace the handed-in entry.
TEST_F(Picker, AllFilesHandsBackExactlyTheFilesOfTheDirectoryShownAtOk) {
    state.Setup.PickFiles = {"stale"};
    open(games(), true, false, [&] {
        EXPECT_TRUE(radio("RBAllFiles")->isVisible());
        EXPECT_EQ(outerSize(), QSize(206, 358));
        EXPECT_EQ(textsOf(list("FLBFilesInDir")), QStringList({"A.exe", "b.mul", "c.idx"}));
        EXPECT_EQ(list("LBFilesSelected")->count(), 3);
        test::openDirectory(&picker, games("maps"));
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickFiles, (StringList{games("maps/map0.mul"), games("maps/map1.mul")}));
    EXPECT_TRUE(state.Setup.PickAllFiles);
    EXPECT_EQ(state.Setup.PickDir, games("maps"));
}

// No files is a valid answer in this mode: the handed-in entry must be replaced by an empty list,
// not kept because there was nothing to put in its place.
TEST_F(Picker, AllFilesOfAnEmptyDirectoryIsAnEmptyList) {
    state.Setup.PickFiles = {"stale"};
    open(dir.file("empty"), true, false, [&] { click("BBOk"); });
    EXPECT_TRUE(state.Setup.PickFiles.empty());
    EXPECT_TRUE(state.Setup.PickAllFiles);
}

// In this mode the handed-in list is the starting point, and it survives a change of directory.
// Entries are full paths in the order they were added, which lets files from several directories
// share one list.
TEST_F(Picker, HandMadeListKeepsFilesFromTwoDirectoriesAndDuplicates) {
    state.Setup.PickFiles = {"/elsewhere/first.mul", "/elsewhere/second.mul"};
    open(games(), false, false, [&] {
        EXPECT_EQ(outerSize(), QSize(600, 358));
        EXPECT_EQ(picker.frameGeometry().topLeft(),
                  test::centredPosition(&picker, QSize(600, 358)));
        EXPECT_TRUE(radio("RBSelectFiles")->isChecked());
        EXPECT_EQ(textsOf(list("LBFilesSelected")),
                  QStringList({"/elsewhere/first.mul", "/elsewhere/second.mul"}));
        QListWidget* files = list("FLBFilesInDir");
        test::clickEntry(files, 0);                       // A.exe
        test::clickEntry(files, 2, Qt::ControlModifier);  // and c.idx
        click("BBSelect");
        click("BBSelect");  // no duplicate check
        // Adding leaves the selection in the file list as it was. That is why the second click on
        // the same button added A.exe and c.idx once more.
        EXPECT_EQ(files->selectedItems().size(), 2);
        test::openDirectory(&picker, games("maps"));  // browsing keeps the list
        click("BBSelectAll");
        click("BBSelect");
        // Remove the second handed-in entry and the first c.idx.
        QListWidget* selected = list("LBFilesSelected");
        // The list now has eight rows: first, second, A.exe, c.idx, A.exe, c.idx, map0, map1. Rows
        // 1 and 3 are second.mul and the first c.idx, so removal must go by row: removing by text
        // would take both c.idx entries, and six must remain.
        test::clickEntry(selected, 1);
        test::clickEntry(selected, 3, Qt::ControlModifier);
        click("BBRemove");
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickFiles,
              (StringList{"/elsewhere/first.mul", games("A.exe"), games("A.exe"), games("c.idx"),
                          games("maps/map0.mul"), games("maps/map1.mul")}));
    EXPECT_FALSE(state.Setup.PickAllFiles);
    EXPECT_EQ(state.Setup.PickDir, games("maps"));
}

// Going to all-files replaces the handed-in entry with the 3 files of games, and going back
// empties the list instead of bringing the old entry back. The width follows the mode, from 600 to
// 206 and back to 600.
TEST_F(Picker, SwitchingModesEmptiesTheListAndResizes) {
    state.Setup.PickFiles = {"handed-in"};
    open(games(), false, false, [&] {
        test::clickRadio(radio("RBAllFiles"));
        EXPECT_EQ(outerSize().width(), 206);
        EXPECT_EQ(list("LBFilesSelected")->count(), 3);
        test::clickRadio(radio("RBSelectFiles"));
        EXPECT_EQ(outerSize(), QSize(600, 358));
        EXPECT_EQ(list("LBFilesSelected")->count(), 0);
        // With no rows there is nothing to select or remove; both buttons must cope with that, and
        // OK then hands back an empty list.
        click("BBSelectAll2");  // on an empty list: nothing
        click("BBRemove");
        click("BBOk");
    });
    EXPECT_TRUE(state.Setup.PickFiles.empty());
    EXPECT_FALSE(state.Setup.PickAllFiles);
}

// One way of leaving the picker without OK. `name` becomes part of the test's name, `end` performs
// the closing, and `clearsFiles` says whether `PickFiles` is expected to be empty afterwards.
struct Ending {
    const char* name;
    std::function<void(TForm03&)> end;
    bool clearsFiles;
};

// Combines the tree and picker of the base fixture with an `Ending` as the parameter.
class PickerEnding : public Picker, public testing::WithParamInterface<Ending> {};

// All three endings give `Rejected`, so the result code can't tell them apart; the file list does.
// The button and Escape empty it, while the close box leaves "one" and "two" in place.
TEST_P(PickerEnding, OnlyCancelClearsTheFilesAndNothingElseChanges) {
    state.Setup.PickFiles = {"one", "two"};
    const int result = open(games(), false, false, [&] {
        // Browses away first, so that the check of `PickDir` means something: it must still be
        // games, not the directory last shown.
        test::openDirectory(&picker, games("maps"));
        GetParam().end(picker);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(state.Setup.PickFiles.empty(), GetParam().clearsFiles);
    EXPECT_EQ(state.Setup.PickDir, games());
    EXPECT_FALSE(state.Setup.PickAllFiles);
    EXPECT_FALSE(state.Setup.PickDirOnly);
}

// The last argument turns `name` into the suffix of the test's name, where GoogleTest accepts only
// letters, digits and underscores. A new ending needs a unique name without spaces.
INSTANTIATE_TEST_SUITE_P(
    Endings, PickerEnding,
    testing::Values(Ending{"CancelButton",
                           [](TForm03& p) {
                               QTest::mouseClick(child<QPushButton>(&p, "BBCancel"),
                                                 Qt::LeftButton);
                           },
                           true},
                    Ending{"Escape", [](TForm03& p) { QTest::keyClick(&p, Qt::Key_Escape); }, true},
                    Ending{"CloseBox", [](TForm03& p) { p.close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Picker, DesignedControlsAndTabOrder) {
    // Selects the English texts before the picker opens. Without this the captions would be
    // Italian, as the title checked in the first test is.
    state.BBApplicaLinguaBaseClick();
    open(games(), false, false, [&] {
        // Pins the designed layout: positions and sizes as designed, not restated code.
        const struct {
            // `text` is compared only for controls that are buttons, radio buttons included; the
            // lists and the drive chooser leave it empty.
            const char* name;
            QRect geometry;
            QString text;
        } controls[] = {
            {"CBDrive", {16, 8, 169, 19}, {}},
            {"DLBPercorso", {16, 32, 169, 177}, {}},
            {"RBAllFiles", {16, 216, 161, 17}, "All files in directory"},
            {"RBSelectFiles", {16, 232, 161, 17}, "Select Files (Advanced)"},
            {"BBOk", {16, 256, 75, 25}, "Ok"},
            {"BBCancel", {104, 256, 75, 25}, "Cancel"},
            {"FLBFilesInDir", {208, 8, 377, 97}, {}},
            {"BBSelectAll", {208, 104, 361, 17}, "Select All"},
            {"BBSelect", {336, 128, 105, 25}, "V Select V"},
            {"BBSelectAll2", {208, 160, 177, 17}, "Select All"},
            {"BBRemove", {384, 160, 187, 17}, "Remove"},
            {"LBFilesSelected", {208, 176, 377, 121}, {}},
        };
        for (const auto& control : controls) {
            QWidget* widget = child<QWidget>(&picker, control.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
            EXPECT_TRUE(widget->isVisible()) << control.name;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(button->text(), control.text) << control.name;
            }
        }
        EXPECT_FALSE(child<QWidget>(&picker, "BBCaricaLingua")->isVisible());
        EXPECT_EQ(picker.windowTitle(), "Select files or directory");
        EXPECT_EQ(list("FLBFilesInDir")->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(list("LBFilesSelected")->selectionMode(), QAbstractItemView::ExtendedSelection);

        // The designed tab chain.
        ASSERT_EQ(picker.focusWidget(), list("DLBPercorso"));
        // The focus chain is a ring that also runs through the inner widgets of the lists, so only
        // direct children of the picker that accept Tab are collected. Thirteen names end the
        // walk: the twelve controls of the table above and `BBCaricaLingua`, which is hidden but
        // keeps its place in the chain.
        QStringList chain{"DLBPercorso"};
        for (QWidget* next = list("DLBPercorso")->nextInFocusChain(); chain.size() < 13;
             next = next->nextInFocusChain()) {
            if (next->parentWidget() == &picker && (next->focusPolicy() & Qt::TabFocus)) {
                chain << next->objectName();
            }
        }
        EXPECT_EQ(chain,
                  QStringList({"DLBPercorso", "BBOk", "BBCancel", "CBDrive", "FLBFilesInDir",
                               "BBSelect", "LBFilesSelected", "BBSelectAll", "RBAllFiles",
                               "RBSelectFiles", "BBRemove", "BBSelectAll2", "BBCaricaLingua"}));
        click("BBCancel");
    });
}

// A drive that is listed but cannot be entered, as a removed medium.
class PickerOnABadDrive : public Picker {
protected:
    // `usb` is initialised before this body runs, so the chooser gets the finished path. The order
    // matters too: with the root first and the bad drive second, one Down key leads from one to
    // the other.
    PickerOnABadDrive() { child<DriveChooser>(&picker, "CBDrive")->setDrives({root, usb}); }

    // On Windows a letter the system has no drive for, elsewhere a mount
    // point that is gone.
    std::string unreachableDrive() const {
#ifdef _WIN32
        const std::vector<std::string> present = os::logicalDrives();
        // Tries Y down to D and takes the first letter not in use: with C, D and Y present the
        // result is "X:\".
        for (char letter = 'Y'; letter > 'C'; --letter) {
            const std::string drive = std::string(1, letter) + ":\\";
            if (std::find(present.begin(), present.end(), drive) == present.end()) {
                return drive;
            }
        }
        // `ADD_FAILURE` records the failure but does not leave the function, so a value must still
        // be returned.
        ADD_FAILURE() << "every drive letter is in use";
        return {};
#else
        // Nothing in this fixture creates the path, so entering it fails.
        return dir.file("usb");
#endif
    }

    // Needs `dir` of the base fixture, which is complete by the time this member is initialised.
    const std::string usb = unreachableDrive();
};

// The error comes up during activation, before the picker has been resized, centred or given a
// mode. The first handler therefore answers the message box, and the second finds the picker with
// its initial size and position and neither radio button checked.
TEST_F(PickerOnABadDrive, ActivationStopsAtTheDriveAndLeavesTheInitialState) {
    QString error;
    test::ModalScript script;
    script.then(test::clickOkOfMessageBox(&error)).then([&](QWidget*) {
        EXPECT_EQ(child<DriveChooser>(&picker, "CBDrive")->drive(), usb);
        EXPECT_EQ(picker.size(), QSize(198, 331));
        EXPECT_EQ(picker.pos(), QPoint(187, 163));
        EXPECT_FALSE(radio("RBAllFiles")->isChecked());
        EXPECT_FALSE(radio("RBSelectFiles")->isChecked());
        EXPECT_TRUE(radio("RBAllFiles")->isVisible());
        EXPECT_EQ(list("LBFilesSelected")->count(), 0);
        click("BBOk");
    });
    // The path lies below the bad drive, so the chooser has already switched to that drive when
    // entering it fails.
    state.Setup.PickDir = path::withTrailingSeparator(usb) + "maps";
    state.Setup.PickAllFiles = true;
    state.Setup.PickDirOnly = false;
    state.Setup.PickFiles = {"old"};
    // Neither `Accepted` nor `Rejected`, so a value left over from here can't pass for a result.
    int result = -1;
    // Two modal windows: the error box and the picker itself.
    EXPECT_EQ(script.run([&] { result = picker.exec(); }), 2);
    EXPECT_TRUE(error.contains(QString::fromStdString(usb))) << error.toStdString();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state.Setup.PickDir, dir.path());  // where the list started
    // OK still works after the failed activation, but hands back what the controls show: an empty
    // list, and no all-files because that button was never checked. The inputs "old" and `true`
    // are lost.
    EXPECT_TRUE(state.Setup.PickFiles.empty());
    EXPECT_FALSE(state.Setup.PickAllFiles);
}

// Unlike a failure at the start, this one happens in a picker already in use. The chooser moves to
// the bad drive, but the directory list, both file lists and the current directory stay with
// games.
TEST_F(PickerOnABadDrive, PickingItShowsTheDriveAndKeepsTheLists) {
    QString error;
    open(games(), true, false, [&] {
        auto* drives = child<DriveChooser>(&picker, "CBDrive");
        const QStringList before = textsOf(list("DLBPercorso"));
        const auto message = test::answerMessageBox([&] {
            drives->setFocus();
            QTest::keyClick(drives, Qt::Key_Down);  // from the root drive to the bad one
        });
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->contains(QString::fromStdString(usb)));
        EXPECT_EQ(drives->currentText().toStdString(), usb);
        EXPECT_EQ(textsOf(list("DLBPercorso")), before);
        EXPECT_EQ(list("FLBFilesInDir")->count(), 3);
        EXPECT_EQ(list("LBFilesSelected")->count(), 3);
        EXPECT_EQ(os::currentDirectory(), games());
        // Back to the root drive: the lists follow it.
        QTest::keyClick(drives, Qt::Key_Up);
        // Returning to the good drive shows its root, not games, where the lists stood before the
        // failure.
        EXPECT_EQ(shownDirectory(), root);
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickDir, root);
}

#ifndef _WIN32  // directories without permissions
// Adds a subdirectory with mode 0 to the tree. The base constructor has already created games,
// which `mkdir` needs because it makes only the last part of a path.
class PickerWithALockedDirectory : public Picker {
protected:
    PickerWithALockedDirectory() { ::mkdir(games("locked").c_str(), 0); }
    // Mode 0 does not stop a process running as root, so the tests depend on permission checks
    // being in force. As a member, this object lasts for the whole test.
    test::PermissionChecksEnforced asUser;
};

// The failed step must leave no trace: the same rows, the same directory shown, the same current
// directory and the same 3 files, so that OK hands back games.
TEST_F(PickerWithALockedDirectory, OpeningItFromTheListReportsAndKeepsTheLists) {
    open(games(), true, false, [&] {
        const QStringList directories = textsOf(list("DLBPercorso"));
        const auto message =
            test::answerMessageBox([&] { test::openDirectory(&picker, games("locked")); });
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->contains("locked"));
        EXPECT_EQ(textsOf(list("DLBPercorso")), directories);
        EXPECT_EQ(shownDirectory(), games());
        EXPECT_EQ(os::currentDirectory(), games());
        EXPECT_EQ(list("LBFilesSelected")->count(), 3);
        click("BBOk");
    });
    EXPECT_EQ(state.Setup.PickDir, games());
}

// The same early stop as with a bad drive, here caused by the directory itself. The picker keeps
// its initial 198 by 331.
TEST_F(PickerWithALockedDirectory, StartingInItReportsAndStopsTheActivation) {
    QString error;
    // `open` takes one callback for the picker, but here the message box comes first, so the two
    // windows are scripted in the order they appear.
    test::ModalScript script;
    script.then(test::clickOkOfMessageBox(&error)).then([&](QWidget*) {
        EXPECT_EQ(picker.size(), QSize(198, 331));
        click("BBCancel");
    });
    state.Setup.PickDir = games("locked");
    state.Setup.PickDirOnly = true;
    EXPECT_EQ(script.run([&] { picker.exec(); }), 2);
    EXPECT_TRUE(error.contains("locked")) << error.toStdString();
}
#endif

}  // namespace
}  // namespace corvane
