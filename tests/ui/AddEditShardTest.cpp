/*
 * Runs the main window's Add and Edit commands over a list of two shards and compares the places
 * that have to agree: the chooser, state.Shards, the hand-over record state.Setup.EditShard and
 * the bytes of Shards.zem. A test picks an entry, then withEditor presses the button and fills in
 * the editor while that click is still blocked in it. The chooser sorts by name while registry and
 * file keep the order of adding, so Alpha is chooser entry 0 but record 1, and Beta the reverse.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "storage/ShardListFile.h"
#include "support/RootedPath.h"
#include "support/ShardPrinter.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ShardEditor.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;
using test::rootedPath;

// Uses the values the editor offers for a new shard, "client.exe" and all files, so a test that
// types just a name and a directory can compare the result with this.
ShardType shard(const std::string& name, const std::string& dir) {
    return {name, "client.exe", true, dir, {}};
}

// The list file's bytes for these shards, in this order.
std::string listFile(std::initializer_list<ShardType> shards) {
    // Expected bytes come from formatShardList, so the tests check which records are stored and in
    // what order, not the file format itself.
    ShardRegistry registry;
    for (const ShardType& each : shards) {
        registry.append(each);
    }
    return formatShardList(registry);
}

// The main window over a list of two shards, as the user finds it.
class AddEditShard : public test::UiTest {
protected:
    // `window` is already constructed when this body runs, so both files have to be on disk before
    // showAndActivate lets its activation steps look for them.
    AddEditShard() {
        skipFirstRun();
        dir.write("Shards.zem", Initial);
        test::showAndActivate(&window);
    }

    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    QPushButton* button(const char* name) { return child<QPushButton>(&window, name); }
    // Picks a chooser entry with the arrow keys, as a user can.
    void pick(int index) {
        chooser()->setFocus();
        // From -1, index + 1 presses of Down reach the entry: pick(1) goes -1, 0, 1. Real keys
        // also raise the chooser's change event, on which the Edit button's state depends.
        chooser()->selectIndex(-1);
        for (int i = 0; i <= index; ++i) {
            QTest::keyClick(chooser(), Qt::Key_Down);
        }
        // ASSERT leaves just this helper; the calling test goes on after the failure.
        ASSERT_EQ(chooser()->currentIndex(), index);
    }
    // Presses a main window button and acts on the editor it opens; returns
    // whether an editor opened.
    bool withEditor(const char* command, const std::function<void(TForm05*)>& act) {
        test::ModalScript script;
        script.then([&](QWidget* dialog) {
            auto* editor = qobject_cast<TForm05*>(dialog);
            ASSERT_NE(editor, nullptr);
            act(editor);
        });
        return script.run([&] { QTest::mouseClick(button(command), Qt::LeftButton); }) == 1;
    }
    static QLineEdit* field(TForm05* editor, const char* name) {
        return child<QLineEdit>(editor, name);
    }
    static void retype(TForm05* editor, const char* name, const QString& text) {
        QLineEdit* edit = field(editor, name);
        // Select and delete first, since typing alone would add to the text already there; on an
        // empty field the Delete changes nothing.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void pressOk(TForm05* editor) {
        QTest::mouseClick(child<QPushButton>(editor, "BBOk"), Qt::LeftButton);
    }
    QStringList entries() {
        QStringList names;
        for (const std::string& name : chooser()->names()) {
            names << QString::fromStdString(name);
        }
        return names;
    }

    const ShardType Beta = shard("Beta", rootedPath("b/"));
    const ShardType Alpha = shard("Alpha", rootedPath("a/"));
    // Members are initialised in the order of declaration, so this has to follow Beta and Alpha.
    // Beta comes first on purpose: file order and sorted order then differ.
    const std::string Initial = listFile({Beta, Alpha});
    TForm01 window;
};

TEST_F(AddEditShard, AddOffersAnEmptyShardEveryTimeAndCancelChangesNothing) {
    pick(0);  // Alpha
    // An edit that leaves its values in the hand-over record.
    ASSERT_TRUE(withEditor("BBEditShard", [](TForm05* editor) { editor->close(); }));
    EXPECT_EQ(state.Setup.EditShard.Name, "Alpha");
    // The second round shows that "Gamma", typed and cancelled in the first, is not offered again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(withEditor("BBAddShard", [&](TForm05* editor) {
            EXPECT_EQ(field(editor, "EShardName")->text(), "");
            EXPECT_EQ(field(editor, "ENomeFileDaEseguire")->text(), "client.exe");
            EXPECT_EQ(field(editor, "EDir")->text(), "");
            EXPECT_TRUE(child<QRadioButton>(editor, "RBAllFilesInPath")->isChecked());
            EXPECT_EQ(child<QListWidget>(editor, "LBFiles")->count(), 0);
            retype(editor, "EShardName", "Gamma");
            QTest::keyClick(editor, Qt::Key_Escape);
        }));
        EXPECT_EQ(state.Setup.EditShard, (ShardType{"", "client.exe", true, "", {}}));
        // Adding hands the editor the names in use, so that it can refuse them; editing hands over
        // an empty list, which is why it accepts another shard's name.
        EXPECT_EQ(state.Setup.TakenNames, (StringList{"Alpha", "Beta"}));
    }
    EXPECT_EQ(entries(), QStringList({"Alpha", "Beta"}));
    // Still on Alpha: a cancelled Add does not move the selection.
    EXPECT_EQ(chooser()->currentIndex(), 0);
    EXPECT_EQ(state.Shards.size(), 2u);
    EXPECT_EQ(dir.read("Shards.zem"), Initial);
}

TEST_F(AddEditShard, AddRefusesATakenNameInOtherCaseThenAddsTheShardLast) {
    ASSERT_TRUE(withEditor("BBAddShard", [&](TForm05* editor) {
        // Differs from the stored "Beta" in case alone and is still refused, so the check for
        // taken names ignores case.
        QTest::keyClicks(field(editor, "EShardName"), "beta");
        QTest::keyClicks(field(editor, "EDir"), QString::fromStdString(rootedPath("games/aa")));
        // The box needs this script of its own: the outer one has no steps left and ignores
        // further dialogs. The editor stays open after the refusal, so the same visit can correct
        // the name.
        const auto refused = test::answerMessageBox([&] { pressOk(editor); });
        EXPECT_EQ(refused.value_or(""),
                  "Invalid Shard name (another shard has the same name or the name is blank)");
        retype(editor, "EShardName", "Aardvark");
        const auto accepted = test::answerMessageBox([&] { pressOk(editor); });
        // No box this time: the corrected name is accepted and the editor closes.
        EXPECT_FALSE(accepted.has_value());
    }));
    // Sorted first here, yet the new record is the last in the registry and in the file.
    EXPECT_EQ(entries(), QStringList({"Aardvark", "Alpha", "Beta"}));
    EXPECT_EQ(chooser()->currentIndex(), 0);
    EXPECT_EQ(chooser()->currentText(), "Aardvark");
    // Adding selects without the change event: Edit and Delete stay as they were.
    EXPECT_FALSE(button("BBEditShard")->isEnabled());
    ASSERT_EQ(state.Shards.size(), 3u);
    // "games/aa" was typed without a final separator; the stored directory has one.
    const ShardType added = shard("Aardvark", rootedPath("games/aa/"));
    EXPECT_EQ(state.Shards[2], added);
    EXPECT_EQ(dir.read("Shards.zem"), listFile({Beta, Alpha, added}));
}

TEST_F(AddEditShard, AddAcceptsASingleBlankAsName) {
    ASSERT_TRUE(withEditor("BBAddShard", [&](TForm05* editor) {
        QTest::keyClicks(field(editor, "EShardName"), " ");
        QTest::keyClicks(field(editor, "EDir"), QString::fromStdString(rootedPath("g/")));
        // Return in a text field presses the dialog's default button, so this is another way to
        // OK.
        QTest::keyClick(field(editor, "EDir"), Qt::Key_Return);
    }));
    // The name is kept as one space, not trimmed, and sorts before the letters.
    EXPECT_EQ(entries(), QStringList({" ", "Alpha", "Beta"}));
    EXPECT_EQ(dir.read("Shards.zem"), listFile({Beta, Alpha, shard(" ", rootedPath("g/"))}));
}

TEST_F(AddEditShard, EditChangesTheRecordInPlaceAndReselectsIt) {
    // Chooser entry 1, but record 0 in the registry and the file.
    pick(1);  // Beta
    ASSERT_TRUE(withEditor("BBEditShard", [&](TForm05* editor) {
        EXPECT_EQ(field(editor, "EShardName")->text(), "Beta");
        EXPECT_EQ(field(editor, "EDir")->text().toStdString(), Beta.Dir);
        retype(editor, "EShardName", "Zeta");
        retype(editor, "EDir", QString::fromStdString(rootedPath("z")));
        QTest::keyClick(editor, Qt::Key_Return);
    }));
    EXPECT_EQ(state.Setup.TakenNames, StringList{});
    EXPECT_EQ(entries(), QStringList({"Alpha", "Zeta"}));
    EXPECT_EQ(chooser()->currentText(), "Zeta");
    EXPECT_EQ(chooser()->currentIndex(), 1);
    // Zeta takes Beta's place at the front of the file although it sorts last in the chooser, and
    // "z" has gained its final separator.
    EXPECT_EQ(dir.read("Shards.zem"), listFile({shard("Zeta", rootedPath("z/")), Alpha}));
    // The record and the hand-over record hold separate, equal lists.
    EXPECT_EQ(state.Shards[0], state.Setup.EditShard);
}

TEST_F(AddEditShard, EditAcceptsAnotherShardsNameAndCommandsThenActOnTheFirstRecord) {
    pick(0);  // Alpha, second in the file
    ASSERT_TRUE(withEditor("BBEditShard", [&](TForm05* editor) {
        retype(editor, "EShardName", "beta");  // case differs: still accepted
        pressOk(editor);
    }));
    EXPECT_EQ(entries(), QStringList({"Beta", "beta"}));
    EXPECT_EQ(chooser()->currentIndex(), 1);
    pick(1);
    // "beta" is found by its exact spelling, so this changes the second record and leaves Beta
    // alone.
    ASSERT_TRUE(withEditor("BBEditShard", [&](TForm05* editor) {
        EXPECT_EQ(field(editor, "EShardName")->text(), "beta");
        retype(editor, "EShardName", "Beta");
        pressOk(editor);
    }));
    EXPECT_EQ(entries(), QStringList({"Beta", "Beta"}));
    EXPECT_EQ(dir.read("Shards.zem"), listFile({Beta, shard("Beta", Alpha.Dir)}));
    // Either entry edits the first record in file order.
    pick(1);
    ASSERT_TRUE(withEditor("BBEditShard", [&](TForm05* editor) {
        // The entry picked stems from Alpha's record, but with two equal names the search stops at
        // the first, whose directory is Beta's.
        EXPECT_EQ(field(editor, "EDir")->text().toStdString(), Beta.Dir);
        editor->close();
    }));
}

TEST_F(AddEditShard, EditWithNothingSelectedOpensNothing) {
    state.Setup.EditShard.Name = "untouched";
    test::ModalScript script;
    // Not expected to run; it closes an editor that opens after all, so that the test fails
    // instead of hanging.
    script.then([](QWidget* dialog) { dialog->close(); });
    // Calls the handler directly, because with nothing selected the button is disabled and would
    // swallow a mouse click.
    EXPECT_EQ(script.run([&] { window.BBEditShardClick(); }), 0);
    EXPECT_EQ(state.Setup.EditShard.Name, "untouched");
}

// One way to leave the editor without OK.
struct CancelCase {
    const char* name;
    std::function<void(TForm05*)> end;
};

class AddEditShardCancel : public AddEditShard, public testing::WithParamInterface<CancelCase> {};

TEST_P(AddEditShardCancel, ChangesNeitherTheHandOverNorTheRegistryNorTheFile) {
    pick(1);  // Beta
    // A copy of Beta's record taken before the editor opens, to compare with afterwards.
    const ShardType handedIn = state.Shards[0];
    ASSERT_TRUE(withEditor("BBEditShard", [&](TForm05* editor) {
        retype(editor, "EShardName", "Changed");
        // Changes the choice of files as well as the name, so the test notices if either one leaks
        // out of a cancelled editor.
        test::clickRadio(child<QRadioButton>(editor, "RBSelectedFiles"));
        GetParam().end(editor);
    }));
    // The hand-over record still holds what Edit put in, not "Changed": the editor writes to it on
    // OK, not while the user types.
    EXPECT_EQ(state.Setup.EditShard, handedIn);
    EXPECT_EQ(state.Shards[0], handedIn);
    EXPECT_EQ(entries(), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(chooser()->currentIndex(), 1);
    EXPECT_EQ(dir.read("Shards.zem"), Initial);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, AddEditShardCancel,
    testing::Values(CancelCase{"CancelButton",
                               [](TForm05* editor) {
                                   QTest::mouseClick(child<QPushButton>(editor, "BBCancel"),
                                                     Qt::LeftButton);
                               }},
                    CancelCase{"Escape",
                               [](TForm05* editor) { QTest::keyClick(editor, Qt::Key_Escape); }},
                    CancelCase{"CloseBox", [](TForm05* editor) { editor->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
