// The File menu's "Restore game files": a confirmation with the counts, then
// the game directory as it was before the first Start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"

namespace corvane {
namespace {

// A handler that records a confirmation's text and its buttons' captions
// (OK's, then Cancel's) and clicks `button` on it.
test::ModalScript::Handler answerConfirmation(QString* text, QMessageBox::StandardButton button,
                                              QStringList* captions = nullptr) {
    // The handler copies the texts before it clicks, because the click ends the box and its
    // buttons cannot be counted on afterwards. The captured pointers refer to the caller's
    // variables, which have to live until the script has run.
    return [text, button, captions](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "ConfirmBox");
        *text = box->text();
        if (captions != nullptr) {
            *captions = {box->button(QMessageBox::Ok)->text(),
                         box->button(QMessageBox::Cancel)->text()};
        }
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
}

// The two directories differ so that one copy gives one entry of each kind: map0.mul is in both,
// so the game's own is an original to put back, and extra.mul is in the shard's alone, so it is an
// added file to remove. These are the two counts of 1 in the questions below.
class RestoreMenu : public test::UiTest {
protected:
    RestoreMenu() {
        for (const char* name : {"game", "shard"}) {
            dir.makeDirectory(name);
        }
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        dir.write("game/map0.mul", "the game's map");
        dir.write("shard/map0.mul", "the shard's map");
        dir.write("shard/extra.mul", "the shard's extra");
        // The window member is constructed before this body runs, but its activation is what reads
        // the settings, so CV10.cfg has to be written first.
        test::showAndActivate(&window);
    }

    // Makes the copy of a Start directly, without the window's button, so that the store has
    // something to give back and no launch is needed. The target is the game directory that the
    // activated window has loaded into the shared state.
    void startShard() {
        const CurrentDirectoryKeeper keeper;
        ShardType shard{"Alpha", "client.exe", true, dir.file("shard/"), {}};
        ASSERT_TRUE(copyShardFiles(state, shard, state.Config.UODir.text(), false, {}).allCopied());
    }

    QAction* item() { return test::child<QAction>(&window, "RestoreGameFiles1"); }

    TForm01 window;
};

TEST_F(RestoreMenu, ConfirmedPutsTheOriginalsBackAndRemovesTheAddedFiles) {
    EXPECT_EQ(item()->text(), "Restore game files");
    // With no Start yet the item shows one message box in place of the confirmation. value_or
    // turns a missing box into an empty text, which fails the comparison.
    EXPECT_EQ(test::answerMessageBox([this] { item()->trigger(); }).value_or(""),
              QString::fromStdString("Nothing to restore in " + dir.file("game/")));
    startShard();

    QString question;
    QStringList captions;
    QString report;
    test::ModalScript script;
    script.then(answerConfirmation(&question, QMessageBox::Ok, &captions))
        .then(test::clickOkOfMessageBox(&report));
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 2);
    const QString game = QString::fromStdString(dir.file("game/"));
    EXPECT_EQ(question, "Restore the game files in " + game +
                            "?\nOriginal files to put back: 1\nAdded files to remove: 1");
    EXPECT_EQ(captions, QStringList({"Ok", "Cancel"}));
    EXPECT_EQ(report, "Restored " + game + ": original files put back: 1, added files removed: 1");
    EXPECT_EQ(dir.read("game/map0.mul"), "the game's map");
    EXPECT_FALSE(dir.exists("game/extra.mul"));
    EXPECT_TRUE(GameStore(state.BaseDir, dir.file("game/")).entries().empty());
}

TEST_F(RestoreMenu, CancelledChangesNothing) {
    startShard();
    QString question;
    test::ModalScript script;
    // The second handler is there for a box that should not come: after Cancel neither a report
    // nor another question may open, which the count of 1 checks as well.
    script.then(answerConfirmation(&question, QMessageBox::Cancel)).then(test::unexpectedModal);
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 1);
    EXPECT_FALSE(question.isEmpty());
    EXPECT_EQ(dir.read("game/map0.mul"), "the shard's map");
    EXPECT_EQ(dir.read("game/extra.mul"), "the shard's extra");
    EXPECT_EQ(GameStore(state.BaseDir, dir.file("game/")).entries().size(), 2u);
}

TEST_F(RestoreMenu, TakesTheItalianTextWithTheLanguage) {
    // These calls switch the window that is already open, so the item's text has to change in
    // place.
    state.BBApplicaLinguaItalianaClick();
    window.BBCaricaLinguaClick();
    EXPECT_EQ(item()->text(), "Ripristina i file del gioco");

    startShard();
    QString question;
    QStringList captions;
    test::ModalScript script;
    script.then(answerConfirmation(&question, QMessageBox::Cancel, &captions))
        .then(test::unexpectedModal);
    EXPECT_EQ(script.run([this] { item()->trigger(); }), 1);
    EXPECT_EQ(question,
              QString::fromStdString("Ripristinare i file del gioco in " + dir.file("game/") +
                                     "?\nFile originali da rimettere: 1\n"
                                     "File aggiunti da rimuovere: 1"));
    EXPECT_EQ(captions, QStringList({"Ok", "Annulla"}));
    EXPECT_EQ(dir.read("game/map0.mul"), "the shard's map");
}

}  // namespace
}  // namespace corvane
