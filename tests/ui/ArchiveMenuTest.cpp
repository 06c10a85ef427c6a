// The window's archives: File > Import a shard from an archive... and an
// archive dropped on the window open the shard editor filled in for the
// unpacked folder, whose OK adds the shard and whose Cancel removes the
// files; a shard's name in use asks to update it; Update and Export work on
// the chosen shard; refusals are said in a message box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "archive/ShardImport.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "support/SettingsBytes.h"
#include "support/TestArchives.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ShardEditor.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;

// A step that picks `file` in the file dialog `name` as a player does: the
// name typed into its field, then Enter.
test::ModalScript::Step pickFile(const std::string& file, const char* name) {
    // The step keeps its own copy of the file name but only the pointer to the dialog's name,
    // which must outlive the run; the callers pass literals.
    return {[file, name](QWidget* dialog) {
                EXPECT_EQ(dialog->objectName().toStdString(), name);
                // The object name that Qt's own file dialog gives its name field; a native dialog
                // has no such child.
                auto* field = child<QLineEdit>(dialog, "fileNameEdit");
                ASSERT_NE(field, nullptr);
                field->setText(QString::fromStdString(file));
                QTest::keyClick(field, Qt::Key_Return);
            },
            QFileDialog::staticMetaObject};
}

// What the shard editor showed when it opened.
struct EditorFields {
    QString name;
    QString executable;
    QString directory;
    bool allFiles = false;
};

// A step that records the shard editor's fields and clicks `button`.
test::ModalScript::Step answerEditor(EditorFields* fields, const char* button) {
    // The fields are read before the click, as the click ends the editor. They are written through
    // the pointer, so the caller's struct must live until the run is over.
    return {[fields, button](QWidget* editor) {
                fields->name = child<QLineEdit>(editor, "EShardName")->text();
                fields->executable = child<QLineEdit>(editor, "ENomeFileDaEseguire")->text();
                fields->directory = child<QLineEdit>(editor, "EDir")->text();
                fields->allFiles = child<QRadioButton>(editor, "RBAllFilesInPath")->isChecked();
                QTest::mouseClick(child<QPushButton>(editor, button), Qt::LeftButton);
            },
            TForm05::staticMetaObject};
}

// Each test starts with a shown main window, a configuration file already in place and no shards.
class ArchiveMenu : public test::UiTest {
protected:
    ArchiveMenu() {
        dir.makeDirectory("game");
        // Must be written before the window is shown: its first activation opens the first-run
        // dialogs if there is no configuration file, and no script is there to answer them.
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        test::showAndActivate(&window);
    }

    // Returns only after the modal dialogs of the command have closed, so a command that opens any
    // must run inside a script.
    void trigger(const char* item) { child<QAction>(&window, item)->trigger(); }
    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    std::vector<std::string> importFolder() const {
        // A folder that cannot be listed, such as one not yet created, counts as empty.
        std::vector<std::string> names =
            os::namesIn(dir.file("Shards")).value_or(std::vector<std::string>{});
        // The import's lock file may remain and is not a shard, so it must not make the folder
        // look used.
        std::erase(names, ".import.lock");
        return names;
    }
    // Where the import puts the shard `name`'s files: in the data directory.
    std::string folder(const std::string& name) const {
        // No separator is put after BaseDir, which must already end in one. The result ends in one
        // too, as the editor's field and the saved entry do: BaseDir followed by "Shards/alpha/"
        // where the separator is a slash.
        const char separator = path::separator(path::NativeStyle);
        return state.BaseDir + "Shards" + separator + name + separator;
    }
    // Reads the list file afresh, so a test can tell what was stored from what is only in the
    // window's state.
    ShardRegistry savedShards() const {
        ShardRegistry registry;
        loadShardList(dir.file("Shards.zem"), registry);
        return registry;
    }
    // Imports `archive` from the menu and confirms the editor.
    void importFromMenu(const std::string& archive) {
        EditorFields fields;
        test::ModalScript script;
        script.then(pickFile(archive, "ArchiveChooser"))
            .then(test::clickOkOfMessageBox(nullptr))
            .then(answerEditor(&fields, "BBOk"));
        // Three steps: the file dialog, the box with the report, and the editor.
        ASSERT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    }

    // Built after the base class's directory and state and destroyed before them, so both exist
    // for the window's whole life.
    TForm01 window;
};

TEST_F(ArchiveMenu, ImportOpensTheEditorFilledInAndOkAddsTheShard) {
    EXPECT_EQ(child<QAction>(&window, "ImportArchive1")->text(),
              "Import a shard from an archive...");
    QString report;
    EditorFields fields;
    test::ModalScript script;
    script.then(pickFile(test::testArchive("alpha.tar.xz"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(&report))
        .then(answerEditor(&fields, "BBOk"));
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    // The total includes the file in the sub-folder: 3 unpacked, 1 of them there.
    EXPECT_EQ(report.toStdString(), "3 files unpacked into " + folder("alpha") +
                                        ". 1 of them is in a sub-folder, which a Start does not "
                                        "copy.");
    EXPECT_EQ(fields.name, "alpha");
    EXPECT_EQ(fields.executable, "client.exe");
    EXPECT_EQ(fields.directory.toStdString(), folder("alpha"));
    EXPECT_TRUE(fields.allFiles);
    EXPECT_EQ(chooser()->selectedName(), "alpha");
    // Stops the test here if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(savedShards().size(), 1U);
    EXPECT_EQ(savedShards()[0], (ShardType{"alpha", "client.exe", true, folder("alpha"), {}}));
    EXPECT_EQ(dir.read("Shards/alpha/a.mul"), "alpha a");
}

TEST_F(ArchiveMenu, CancelInTheEditorRemovesWhatWasUnpacked) {
    EditorFields fields;
    test::ModalScript script;
    script.then(pickFile(test::testArchive("alpha.zip"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(nullptr))
        .then(answerEditor(&fields, "BBCancel"));
    // The editor is the third dialog, after the box that reports the unpacking, so the files are
    // already on disk when Cancel is pressed.
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    EXPECT_EQ(fields.name, "alpha");
    EXPECT_TRUE(importFolder().empty());
    EXPECT_TRUE(state.Shards.empty());
    // A cancelled import must not write the shard list at all, not even an empty one.
    EXPECT_FALSE(dir.exists("Shards.zem"));
}

TEST_F(ArchiveMenu, AnArchiveDroppedOnTheWindowIsImported) {
    // The drag and drop events only point to this object, so it has to outlive them.
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(test::testArchive("alpha.7z")))});
    const QPoint where = window.rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EditorFields fields;
    test::ModalScript script;
    // Two steps instead of the menu's three: the drop already names the file, so no file dialog
    // opens.
    script.then(test::clickOkOfMessageBox(nullptr)).then(answerEditor(&fields, "BBOk"));
    EXPECT_EQ(script.run([&] {
        QDropEvent drop(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        // Work that the drop has posted to the event loop runs here, while the script is still
        // watching for its dialogs.
        QCoreApplication::processEvents();
    }),
              2);
    EXPECT_EQ(fields.name, "alpha");
    EXPECT_EQ(chooser()->selectedName(), "alpha");
    EXPECT_EQ(dir.read("Shards/alpha/client.exe"), "MZ alpha client");
    // Two files at once are no archive to import.
    mime->setUrls({QUrl::fromLocalFile("/a.zip"), QUrl::fromLocalFile("/b.zip")});
    QDragEnterEvent two(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &two);
    EXPECT_FALSE(two.isAccepted());
}

TEST_F(ArchiveMenu, AnArchiveForAShardThatExistsUpdatesItOnceConfirmed) {
    importFromMenu(test::testArchive("alpha.zip"));
    // A file that is not from an archive, planted to show whether the update replaces the folder
    // or merely unpacks over it.
    dir.write("Shards/alpha/old.mul", "old");
    QString question;
    QString done;
    test::ModalScript script;
    // The editor has no step here: after the file dialog come only the question and the result.
    script.then(pickFile(test::testArchive("alpha.rar"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(&question))
        .then(test::clickOkOfMessageBox(&done));
    // The rar names the shard after itself too: "alpha".
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    EXPECT_TRUE(question.startsWith("A shard named alpha exists.")) << question.toStdString();
    EXPECT_TRUE(done.startsWith("The shard alpha was updated from the archive"))
        << done.toStdString();
    // The planted file is gone and the archive's file is there, so the old contents were replaced
    // as a whole.
    EXPECT_FALSE(dir.exists("Shards/alpha/old.mul"));
    EXPECT_EQ(dir.read("Shards/alpha/a.mul"), "alpha a");
    // Still one shard: the existing entry was changed and no second one of the same name added.
    EXPECT_EQ(state.Shards.size(), 1U);
}

TEST_F(ArchiveMenu, UpdateAndExportWorkOnTheChosenShard) {
    // With no box the helper returns nothing; the empty string then fails the comparison instead
    // of an access to a missing value.
    QString message = test::answerMessageBox([&] { trigger("UpdateFromArchive1"); }).value_or("");
    EXPECT_EQ(message, "You must choose the shard to update first");
    message = test::answerMessageBox([&] { trigger("ExportShard1"); }).value_or("");
    EXPECT_EQ(message, "You must choose the shard to export first");

    importFromMenu(test::testArchive("alpha.zip"));
    QString done;
    test::ModalScript update;
    // Two steps, without a question: the user has chosen both the shard and the command to update
    // it.
    update.then(pickFile(test::testArchive("described.zip"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(&done));
    EXPECT_EQ(update.run([&] { trigger("UpdateFromArchive1"); }), 2);
    EXPECT_TRUE(done.startsWith("The shard alpha was updated")) << done.toStdString();
    EXPECT_EQ(state.Shards[0].ExeName, "game.exe");  // the description names it
    // The new executable must reach the list file as well as the window's state.
    EXPECT_EQ(savedShards()[0].ExeName, "game.exe");
    EXPECT_EQ(dir.read("Shards/alpha/patcher.exe"), "MZ patcher");

    const std::string zip = dir.file("exported.zip");
    test::ModalScript exporting;
    exporting.then(pickFile(zip, "ZipChooser")).then(test::clickOkOfMessageBox(&done));
    EXPECT_EQ(exporting.run([&] { trigger("ExportShard1"); }), 2);
    EXPECT_EQ(done.toStdString(), "The shard alpha was exported to " + zip + " (2 files).");
    // Reads the exported file back through the import's own code, which shows that the name and
    // the executable travel with the archive.
    const archive::PreparedImport back = archive::prepareImport(zip);
    EXPECT_EQ(back.name, "alpha");
    EXPECT_EQ(back.executable, "game.exe");
}

// The report shows what the archive names with its control characters written
// out, as the command line prints it.
TEST_F(ArchiveMenu, TheReportShowsNamesWithTheirControlsWrittenOut) {
    QString report;
    EditorFields fields;
    test::ModalScript script;
    script.then(pickFile(test::testArchive("escapes.tar"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(&report))
        .then(answerEditor(&fields, "BBCancel"));
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    // The doubled backslashes stand for single ones in the text: the escape character must appear
    // as the four characters \033 and the bell as \a. Only the leading \n is a real line break,
    // which starts the entry's line.
    EXPECT_TRUE(report.contains("\n\\033]0;owned\\a\\033[2Jfifo (")) << report.toStdString();
    EXPECT_TRUE(report.contains("\nlink\\nclient.exe (a file) (")) << report.toStdString();
    // 0x1b is the escape character, octal 033; not one may be left raw anywhere in the report.
    EXPECT_FALSE(report.contains(QChar(0x1b)));
}

// Reading a million entries takes the time to press Cancel, which stops it
// between two of them.
TEST_F(ArchiveMenu, CancelStopsTheReadingOfTheEntries) {
    QString said;
    QString box;
    test::ModalScript script;
    script.then(pickFile(test::testArchive("million.tar.xz"), "ArchiveChooser"))
        .then({[&box](QWidget* dialog) {
                   box = dialog->objectName();
                   // The search gives no name, so it takes the first push button it finds in the
                   // progress dialog.
                   QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
               },
               QProgressDialog::staticMetaObject})
        .then(test::clickOkOfMessageBox(&said));
    // The third step is the box that tells of the cancelling; no editor follows, as there is
    // nothing to fill it with.
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 3);
    EXPECT_EQ(box, "ImportReading");
    EXPECT_TRUE(said.startsWith("The import of ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("million.tar.xz was cancelled; nothing was unpacked."))
        << said.toStdString();
    EXPECT_TRUE(importFolder().empty());
}

TEST_F(ArchiveMenu, ARefusedArchiveIsSaidAndLeavesNothing) {
    QString message;
    test::ModalScript script;
    script.then(pickFile(test::testArchive("encrypted.zip"), "ArchiveChooser"))
        .then(test::clickOkOfMessageBox(&message));
    // The refusal comes straight after the file dialog, so neither a report of unpacked files nor
    // the editor shows.
    EXPECT_EQ(script.run([&] { trigger("ImportArchive1"); }), 2);
    // Only the end is compared, as what comes before it depends on the archive.
    EXPECT_TRUE(message.endsWith("is encrypted: Corvane does not unpack encrypted archives."))
        << message.toStdString();
    EXPECT_TRUE(importFolder().empty());
    EXPECT_TRUE(state.Shards.empty());
}

}  // namespace
}  // namespace corvane
