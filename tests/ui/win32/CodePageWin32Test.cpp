// Texts that Corvane's data files cannot hold, as they keep their texts in
// the ANSI code page: the windows refuse them by name, and a letter of the
// code page is kept as its byte.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/OwnTexts.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/ConfigDialog.h"
#include "ui/LocalText.h"
#include "ui/ShardEditor.h"

namespace corvane {
namespace {

using test::child;

// "Łódź": neither Ł nor ź is in Windows-1252, the tests' ANSI code page.
const std::string NotInCodePage =
    "\xc5\x81\xc3\xb3"
    "d\xc5\xba";

// Builds the expected message from the program's own text table, so the tests check which text is
// shown and which value it names, not its wording.
QString refusal(const OwnTextSet& texts, const std::string& text) {
    return toQString(formatText(texts[OwnText::NotInCodePage], {text}));
}

// Clears the field first, since typed keys would otherwise add to what the dialog had put there.
void retype(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    test::typeText(edit, toQString(text));
}

class CodePageConfig : public test::UiTest {
protected:
    TForm02 dialog;
};

TEST_F(CodePageConfig, AGameDirectoryTheCodePageCannotHoldIsRefusedByName) {
    const std::string refused = "C:\\" + NotInCodePage + "\\";
    state.BBApplicaLinguaBaseClick();  // English
    // The lambda runs while the dialog is open; the result is known only after something in it has
    // closed the dialog.
    const int result = test::runDialog(dialog, [&] {
        auto* directory = child<QLineEdit>(&dialog, "EUODir");
        retype(directory, refused);
        const auto message = test::answerMessageBox(
            [&] { QTest::mouseClick(child<QPushButton>(&dialog, "BBOk"), Qt::LeftButton); });
        // The fallback text makes a missing box fail the comparison readably.
        EXPECT_EQ(message.value_or("no message"), refusal(EnglishOwnTexts, refused));
        EXPECT_TRUE(dialog.isVisible());
        // A refusal must leave the configuration untouched and the dialog open, so that the second
        // try below can use the same dialog.
        EXPECT_TRUE(state.Config.UODir.empty());
        retype(directory, "C:\\jeu-\xc3\xa9");
        QTest::keyClick(directory, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The typed é is the two UTF-8 bytes c3 a9 and is kept as the single byte e9; text() gives the
    // UTF-8 form back. The closing backslash was not typed but added on acceptance.
    EXPECT_EQ(state.Config.UODir.view(), "C:\\jeu-\xe9\\");  // the code page's byte
    EXPECT_EQ(state.Config.UODir.text(), "C:\\jeu-\xc3\xa9\\");
}

struct EditorCase {
    // Becomes the end of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    const char* field;
    std::string typed;
};

class CodePageEditor : public test::UiTest, public testing::WithParamInterface<EditorCase> {
protected:
    TForm05 editor;
};

TEST_P(CodePageEditor, RefusesAFieldTheCodePageCannotHoldByName) {
    // Kept aside to compare with after the dialog closes; its own values all fit the code page, so
    // only the retyped field can cause the refusal.
    const ShardType handedIn{"Alpha", "client.exe", true, "C:\\jeu\\", {}};
    state.Setup.EditShard = handedIn;
    state.BBApplicaLinguaItalianaClick();
    const int result = test::runDialog(editor, [&] {
        retype(child<QLineEdit>(&editor, GetParam().field), GetParam().typed);
        const auto message = test::answerMessageBox(
            [&] { QTest::mouseClick(child<QPushButton>(&editor, "BBOk"), Qt::LeftButton); });
        EXPECT_EQ(message.value_or("no message"), refusal(ItalianOwnTexts, GetParam().typed));
        EXPECT_TRUE(editor.isVisible());
        // The refusal leaves the editor open, so Escape is needed to end runDialog. It also shows
        // that cancelling keeps the shard as it was handed in.
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(state.Setup.EditShard, handedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CodePageEditor,
    testing::Values(EditorCase{"Name", "EShardName", NotInCodePage},
                    EditorCase{"Executable", "ENomeFileDaEseguire", NotInCodePage + ".exe"},
                    EditorCase{"Directory", "EDir", "C:\\" + NotInCodePage + "\\"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
