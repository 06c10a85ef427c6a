// The File menu's "Verify the game files of this shard": a progress box
// with Cancel, then the report, whose Repair copies the wrong files again.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "storage/ShardListFile.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/VerifyBoxes.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;

// What a report box showed.
struct Shown {
    QString summary;
    QString findings;
    // Taken from whether the box holds a BBRepair button at all, not from whether that button is
    // enabled.
    bool offersRepair = false;
};

// A step that waits for the report box, records it and clicks `button`.
test::ModalScript::Step answerReport(Shown* shown, const char* button) {
    // The step keeps only the pointers, so `shown` must outlive the run of the script; the tests
    // declare it before the script for that reason.
    return {[shown, button](QWidget* dialog) {
                shown->summary = child<QLabel>(dialog, "LVerifySummary")->text();
                // Looked up with findChild, which gives null when there is no such list: a report
                // without one leaves `findings` empty instead of failing here.
                if (auto* list = dialog->findChild<QPlainTextEdit*>("MVerifyFindings")) {
                    shown->findings = list->toPlainText();
                }
                // Everything is read from the dialog before the click, since the click answers the
                // box and its children can't be counted on afterwards.
                shown->offersRepair = dialog->findChild<QPushButton*>("BBRepair") != nullptr;
                QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
            },
            VerifyReportBox::staticMetaObject};
}

// Each test starts from a game directory that already holds the two files of shard Alpha, copied
// in through the store. A test then damages, removes or adds files, chooses Alpha and triggers the
// menu item, with a ModalScript answering the boxes that come up.
class VerifyMenu : public test::UiTest {
protected:
    // The window member is built before this body runs, so the shard list and settings are written
    // first and the window is shown only then. startShard() comes last because it needs the shard
    // in state.Shards and the game directory in state.Config.
    VerifyMenu() {
        for (const char* name : {"game", "shard"}) {
            dir.makeDirectory(name);
        }
        dir.write("shard/map0.mul", "the shard's map");
        dir.write("shard/extra.mul", "the shard's extra");
        ShardRegistry registry;
        registry.append({"Alpha", "client.exe", true, dir.file("shard/"), {}});
        saveShardList(dir.file("Shards.zem"), registry);
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        test::showAndActivate(&window);
        startShard();
    }

    // Does the copying of a Start without the window or a launch. It is a function of its own
    // because ASSERT_TRUE returns from the function it stands in, which a constructor does not
    // allow; a failure here ends this helper but not the test that called it.
    void startShard() {
        const CurrentDirectoryKeeper keeper;
        // A copy of the entry, so whatever copyShardFiles does to its argument leaves the list in
        // state alone.
        ShardType shard = state.Shards[0];
        ASSERT_TRUE(copyShardFiles(state, shard, state.Config.UODir.text(), false, {}).allCopied());
    }
    // The choice is left to the tests, because one of them needs the window with no shard chosen.
    void selectAlpha() {
        auto* chooser = child<ShardChooser>(&window, "CBShardNames");
        chooser->selectIndex(chooser->findText("Alpha"));
    }

    QAction* item() { return child<QAction>(&window, "VerifyGameFiles1"); }
    // Keeps the slash at the end, as the directory is written in the settings and as the messages
    // show it.
    QString game() const { return QString::fromStdString(dir.file("game/")); }

    TForm01 window;
};

// Covers both ways a file can be wrong: map0.mul has other contents and extra.mul is gone. The
// shard has just these two files, hence "2 of the 2", and Repair has to bring back both.
TEST_F(VerifyMenu, ReportsTheWrongFilesAndRepairCopiesThemAgain) {
    EXPECT_EQ(item()->text(), "Verify the game files of this shard");
    dir.write("game/map0.mul", "damaged");
    std::filesystem::remove(dir.file("game/extra.mul"));
    selectAlpha();

    Shown shown;
    QString repaired;
    test::ModalScript script;
    script.then(answerReport(&shown, "BBRepair")).then(test::clickOkOfMessageBox(&repaired));
    // The count is of the boxes answered: the report, then the message that Repair ends with.
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 2);
    EXPECT_EQ(shown.summary, "2 of the 2 files of Alpha are not in the game directory " + game() +
                                 " as the shard has them.");
    EXPECT_EQ(shown.findings, "missing: extra.mul\ndiffers: map0.mul");
    EXPECT_TRUE(shown.offersRepair);
    EXPECT_EQ(repaired, "Files copied again into " + game() + ": 2");
    EXPECT_EQ(dir.read("game/map0.mul"), "the shard's map");
    EXPECT_EQ(dir.read("game/extra.mul"), "the shard's extra");
}

// A game file that holds the shard's copy, rewritten in place with its time
// put back, passes the quick check; the verify finds it, Repair mends it,
// and Restore then gives the game's true original back.
TEST_F(VerifyMenu, RepairThenRestoreGivesBackTheTrueOriginal) {
    // The constructor has already put Alpha's files in the game directory. Taking them back first
    // makes the map written below a file of the game itself, which the second startShard() must
    // keep as the original.
    GameStore(state.BaseDir, dir.file("game/")).restore();
    // Whole seconds, which every system's std::filesystem sets back exactly.
    const auto second = [](int s) {
        return std::chrono::floor<std::chrono::seconds>(
                   std::filesystem::file_time_type::clock::now()) -
               std::chrono::seconds(s);
    };
    // Two times 50 seconds apart, so that the last check can tell the original's own time from
    // that of the shard's copy.
    const auto original = second(100);
    const auto copied = second(50);
    dir.write("game/map0.mul", "the game's map");
    std::filesystem::last_write_time(dir.file("game/map0.mul"), original);
    std::filesystem::last_write_time(dir.file("shard/map0.mul"), copied);
    startShard();
    // Opening with `in` as well as `out` keeps the old contents, where `out` alone would empty the
    // file. The 7 bytes of "patched" replace the start of the 15 bytes of "the shard's map", which
    // leaves "patchedrd's map", still 15 bytes. The temporary stream closes at the end of this
    // statement, before the time is set.
    std::ofstream(dir.file("game/map0.mul"), std::ios::in | std::ios::out) << "patched";
    std::filesystem::last_write_time(dir.file("game/map0.mul"), copied);
    selectAlpha();

    Shown shown;
    QString repaired;
    test::ModalScript verify;
    verify.then(answerReport(&shown, "BBRepair")).then(test::clickOkOfMessageBox(&repaired));
    EXPECT_EQ(verify.run([this] { item()->trigger(); }), 2);
    // Only the map is listed: extra.mul still matches the shard's file, so Repair copies 1 file
    // and not 2.
    EXPECT_EQ(shown.findings, "differs: map0.mul");
    EXPECT_EQ(repaired, "Files copied again into " + game() + ": 1");
    EXPECT_EQ(dir.read("game/map0.mul"), "the shard's map");

    QString restored;
    test::ModalScript restore;
    // Restore shows two boxes: a question that has to be accepted with OK, then the message with
    // the result.
    restore
        .then([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        })
        .then(test::clickOkOfMessageBox(&restored));
    EXPECT_EQ(restore.run([this] { child<QAction>(&window, "RestoreGameFiles1")->trigger(); }), 2);
    // The map had an original, which is put back; extra.mul was not in the game directory before
    // the start, so it counts as added and is removed.
    EXPECT_EQ(restored,
              "Restored " + game() + ": original files put back: 1, added files removed: 1");
    EXPECT_EQ(dir.read("game/map0.mul"), "the game's map");
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("game/map0.mul")), original);
    EXPECT_FALSE(dir.exists("game/extra.mul"));
    EXPECT_TRUE(GameStore(state.BaseDir, dir.file("game/")).nothingToRestore());
}

// The second step is there to catch a further box. A count of 1 means that it was not needed and
// the report was the only one.
TEST_F(VerifyMenu, AllRightOffersOnlyClose) {
    selectAlpha();
    Shown shown;
    test::ModalScript script;
    script.then(answerReport(&shown, "BBClose")).then(test::unexpectedModal);
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 1);
    EXPECT_EQ(shown.summary, "The game directory " + game() +
                                 " holds all 2 files of Alpha as the shard has them.");
    EXPECT_TRUE(shown.findings.isEmpty());
    EXPECT_FALSE(shown.offersRepair);
}

// The damaged map gets Repair offered, but Close must leave the bytes as they are and bring up no
// message.
TEST_F(VerifyMenu, CloseChangesNothing) {
    dir.write("game/map0.mul", "damaged");
    selectAlpha();
    Shown shown;
    test::ModalScript script;
    script.then(answerReport(&shown, "BBClose")).then(test::unexpectedModal);
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 1);
    EXPECT_TRUE(shown.offersRepair);
    EXPECT_EQ(dir.read("game/map0.mul"), "damaged");
}

TEST_F(VerifyMenu, WithNoShardChosenItSaysSo) {
    // If no box comes up, value_or turns the missing text into an empty one, so the comparison
    // fails with a readable message.
    EXPECT_EQ(test::answerMessageBox([this] { item()->trigger(); }).value_or(""),
              "You must choose the shard to verify first");
}

// A large sparse file gives the player time to press Cancel mid-way.
TEST_F(VerifyMenu, CancelStopsTheVerify) {
    // Both files get the same length, 8 << 30 = 8,589,934,592 bytes, so a difference in size can't
    // settle the comparison early. The shift is done in std::uintmax_t because the result does not
    // fit in a 32-bit int.
    for (const char* side : {"shard/huge.mul", "game/huge.mul"}) {
        dir.write(side, "");
        std::filesystem::resize_file(dir.file(side), std::uintmax_t(8) << 30);
    }
    selectAlpha();
    QString said;
    test::ModalScript script;
    script
        .then({[](QWidget* dialog) {
                   // The dialog is a plain QProgressDialog, whose one push button is Cancel, so it
                   // is found by type and needs no object name.
                   QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
               },
               QProgressDialog::staticMetaObject})
        .then(test::clickOkOfMessageBox(&said));
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 2);
    EXPECT_EQ(said, "The verify of Alpha was cancelled.");
}

// The state is switched first and the window second, before the report is opened. With one of two
// files damaged this also covers the wording for a single file, "1 su 2".
TEST_F(VerifyMenu, TakesTheItalianTexts) {
    state.BBApplicaLinguaItalianaClick();
    window.BBCaricaLinguaClick();
    EXPECT_EQ(item()->text(), "Verifica i file del gioco di questo shard");
    dir.write("game/map0.mul", "damaged");
    selectAlpha();
    Shown shown;
    test::ModalScript script;
    script.then(answerReport(&shown, "BBClose")).then(test::unexpectedModal);
    script.run([this] { item()->trigger(); });
    EXPECT_EQ(shown.summary,
              "File di Alpha diverso da come lo ha lo shard nella directory del "
              "gioco " +
                  game() + ": 1 su 2.");
    EXPECT_EQ(shown.findings, "diverso: map0.mul");
}

}  // namespace
}  // namespace corvane
