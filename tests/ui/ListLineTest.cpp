/*
 * Checks that names which would break a line of the shard list do not get into it by either way
 * in. The picker leaves such files and directories out of its lists, and the shard editor strips
 * line breaks and Ctrl+Z from pasted text. Both leave their result in state.Setup, and each test
 * ends by passing it through roundTrips, which saves and reloads a list and compares.
 */
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/HostileNames.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/DirectoryPicker.h"
#include "ui/ShardEditor.h"
#include "ui/widgets/DirectoryList.h"

namespace corvane {
namespace {

using test::child;

// What the picker offers and what the shard editor takes load back from the
// shard list exactly as they were saved, whatever names the disk holds.
class ListLine : public test::UiTest {
protected:
    ListLine() {
        ::mkdir(source().c_str(), 0755);
        ::mkdir(source("sub").c_str(), 0755);
        // Each unfit name exists both as a file and as a directory, since the picker lists the two
        // in separate controls.
        for (const std::string& name : test::UnfitNames) {
            dir.write("src/" + name, "x");
            ::mkdir(source(name + " dir").c_str(), 0755);
        }
        dir.write("src/" + test::LoneLineFeed, "x");
        dir.write("src/plain.mul", "x");
    }

    std::string source(const std::string& name = {}) const {
        return dir.file("src") + (name.empty() ? "" : "/" + name);
    }
    // The shard beside another one, saved and loaded back.
    bool roundTrips(const ShardType& shard) const {
        ShardRegistry registry;
        registry.append(shard);
        // A shard follows so that a stray line break in the first one would also show as damage to
        // its neighbour.
        registry.append({"Next", "next.exe", true, "/next/", {}});
        return test::sameShards(test::reloaded(registry, dir.file("Shards.zem")), registry);
    }
};

TEST_F(ListLine, ThePickerOffersOnlyWhatAListLineHolds) {
    TForm03 picker;
    state.Setup.PickDir = source();
    state.Setup.PickAllFiles = false;
    state.Setup.PickDirOnly = false;
    test::runDialog(picker, [&] {
        auto* files = child<QListWidget>(&picker, "FLBFilesInDir");
        EXPECT_EQ(test::textsOf(files),
                  QStringList({QString::fromStdString(test::LoneLineFeed), "plain.mul"}));
        auto* directories = child<DirectoryList>(&picker, "DLBPercorso");
        // The slash keeps out src itself and the directories above it, so what remains after the
        // prefix is a bare name such as sub.
        const QByteArray inside = QByteArray::fromStdString(source() + "/");
        QStringList below;
        for (int row = 0; row < directories->count(); ++row) {
            const QByteArray path =
                directories->item(row)->data(DirectoryList::PathRole).toByteArray();
            if (path.startsWith(inside)) {
                below << QString::fromUtf8(path.mid(inside.size()));
            }
        }
        EXPECT_EQ(below, QStringList({"sub"}));
        QTest::mouseClick(child<QPushButton>(&picker, "BBSelectAll"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&picker, "BBSelect"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&picker, "BBOk"), Qt::LeftButton);
    });
    EXPECT_EQ(state.Setup.PickFiles, (StringList{source(test::LoneLineFeed), source("plain.mul")}));
    EXPECT_TRUE(roundTrips(
        {"Picked", "client.exe", false, state.Setup.PickDir + "/", state.Setup.PickFiles}));
}

// Pastes `text` over the field's selection as the user does with Ctrl+V.
void paste(QLineEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(ListLine, TheShardEditorDropsPastedLineBreaksAndCtrlZ) {
    TForm05 editor;
    // The editor works on state.Setup, so the shard and the taken names are cleared before it
    // opens.
    ResetShard(state.Setup.EditShard);
    state.Setup.TakenNames.clear();
    test::runDialog(editor, [&] {
        auto* name = child<QLineEdit>(&editor, "EShardName");
        paste(name, QString::fromStdString(test::UnfitNames[0]));
        EXPECT_EQ(name->text(), "xInjected shard..\\evil0[ZEM FINESHARD]");
        name->setCursorPosition(1);
        paste(name, QStringLiteral("\r\n\x1a-\n"));
        EXPECT_EQ(name->text(), "x-Injected shard..\\evil0[ZEM FINESHARD]");
        // Of the five pasted characters just the hyphen survives, so the cursor moves from 1 to 2
        // and not to 6.
        EXPECT_EQ(name->cursorPosition(), 2);

        auto* exe = child<QLineEdit>(&editor, "ENomeFileDaEseguire");
        // Selects what the field already holds, so the paste replaces it instead of adding to it.
        exe->selectAll();
        paste(exe, QStringLiteral("client\x1a.exe\r\n"));
        EXPECT_EQ(exe->text(), "client.exe");

        auto* directory = child<QLineEdit>(&editor, "EDir");
        paste(directory, QString::fromStdString(source() + "\r\n"));
        EXPECT_EQ(directory->text().toStdString(), source());
        QTest::mouseClick(child<QPushButton>(&editor, "BBOk"), Qt::LeftButton);
    });
    const ShardType& shard = state.Setup.EditShard;
    EXPECT_EQ(shard.Name, "x-Injected shard..\\evil0[ZEM FINESHARD]");
    EXPECT_EQ(shard.ExeName, "client.exe");
    // The field held the path without a final slash; accepting the dialog adds it.
    EXPECT_EQ(shard.Dir, source() + "/");
    EXPECT_TRUE(roundTrips(shard));
}

}  // namespace
}  // namespace corvane
