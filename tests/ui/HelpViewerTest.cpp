/*
 * Checks the help window from the file's bytes up to the main window's Help command. The viewer
 * reads ithelp.txt from state.BaseDir while it is being constructed, so a test writes the file
 * first, then builds TForm07 and reads the text box back through linesOf. Other tests cover the
 * window's designed properties, where its controls land at given sizes, and how OK and Enter end
 * it. The last fixture opens the viewer through TForm01 to check which language's file is read,
 * and when.
 */
#ifndef _WIN32
#include <unistd.h>
#endif

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "platform/Directories.h"
#include "support/ui/UiTestSupport.h"
#include "ui/HelpViewer.h"
#include "ui/MainWindow.h"

namespace corvane {
namespace {

using test::child;

// The text box's lines, one per block.
QStringList linesOf(QWidget* viewer) {
    QStringList lines;
    const QTextDocument* document = child<QPlainTextEdit>(viewer, "Memo1")->document();
    // An empty QTextDocument still has one block. Without this check an empty box would give one
    // empty string instead of no lines, and the EmptyFile case would fail.
    if (document->isEmpty()) {
        return lines;
    }
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    return lines;
}

class HelpViewer : public test::UiTest {
protected:
    HelpViewer() { state.BaseDir = dir.path() + "/"; }
};

struct HelpFileCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    QStringList lines;
};

void PrintTo(const HelpFileCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpFileLines : public HelpViewer, public testing::WithParamInterface<HelpFileCase> {};

TEST_P(HelpFileLines, ShowOneTextBoxLinePerFileLine) {
    dir.write("ithelp.txt", GetParam().bytes);
    TForm07 viewer;
    EXPECT_EQ(linesOf(&viewer), GetParam().lines);
}

// CR LF and a lone CR end a line, while a lone LF does not: in the one-line case each of the three
// LFs reads back as a space, the last one included. Ctrl+Z ends the text, and a final line end
// opens no further line, so "a\r\nb\r\n" gives two. The literals are split after \x1a because a
// hex escape takes in all hex digits that follow it, so the d of "dropped" would join it.
INSTANTIATE_TEST_SUITE_P(
    Files, HelpFileLines,
    testing::Values(
        HelpFileCase{
            "CrLfLines", "First\r\nSecond line\r\nThird\r\n", {"First", "Second line", "Third"}},
        HelpFileCase{"LfOnlyIsOneLine", "one\ntwo\nthree\n", {"one two three "}},
        HelpFileCase{"NothingAfterCtrlZ",
                     "kept\r\nalso kept\x1a"
                     "dropped\r\ndropped\r\n",
                     {"kept", "also kept"}},
        HelpFileCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
        HelpFileCase{"NoEmptyLineAfterAFinalLineEnd", "a\r\nb\r\n", {"a", "b"}},
        HelpFileCase{"EmptyLinesInsideAreKept", "\r\na\r\n\r\nb\r\n", {"", "a", "", "b"}},
        HelpFileCase{"CrAloneEndsALine", "a\rb", {"a", "b"}}, HelpFileCase{"EmptyFile", "", {}},
        HelpFileCase{"CtrlZFirst",
                     "\x1a"
                     "text\r\n",
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpViewer, LinesHaveNoLengthLimit) {
    const std::string longLine(100000, 'w');
    // The short second line shows that the long one neither ran into it nor was split: exactly two
    // entries must come back.
    dir.write("ithelp.txt", longLine + "\r\nnext");
    TForm07 viewer;
    EXPECT_EQ(linesOf(&viewer), (QStringList{QString::fromStdString(longLine), "next"}));
}

TEST_F(HelpViewer, AMissingFileGivesAnEmptyBoxWithoutAMessage) {
    std::optional<QString> message = test::answerMessageBox([] {
        TForm07 viewer;
        test::showAndActivate(&viewer);
        EXPECT_TRUE(linesOf(&viewer).isEmpty());
    });
    EXPECT_FALSE(message.has_value());
}

#ifndef _WIN32  // a file that opens but cannot be read: POSIX's /proc/self/mem
TEST_F(HelpViewer, AFileThatCannotBeReadIsReportedAndTheViewerStillOpens) {
    // A link to a regular file that opens but cannot be read: this process's
    // memory at address 0, which is never mapped.
    ASSERT_EQ(::symlink("/proc/self/mem", dir.file("ithelp.txt").c_str()), 0);
    // Lives outside the lambda so that the viewer outlasts the message and can be shown
    // afterwards.
    std::unique_ptr<TForm07> viewer;
    std::optional<QString> error =
        test::answerMessageBox([&] { viewer = std::make_unique<TForm07>(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QString::fromStdString(dir.file("ithelp.txt"))))
        << error->toStdString();
    test::showAndActivate(viewer.get());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(linesOf(viewer.get()).isEmpty());
}
#endif

TEST_F(HelpViewer, OpensAsDesigned) {
    TForm07 viewer;
    test::showAndActivate(&viewer);
    EXPECT_EQ(viewer.windowTitle(), "Help");
    EXPECT_EQ(viewer.frameGeometry().size(), QSize(450, 387));
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_NE(viewer.minimumSize(), viewer.maximumSize());
    auto* memo = child<QPlainTextEdit>(&viewer, "Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto* ok = child<QPushButton>(&viewer, "BBOk");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
}

// The expected rectangles follow from the client size w x h: the box is (5, 5, w - 10, h - 40) and
// the button ((w - 75) / 2, h - 30, 75, 25). At 450 x 387 that gives a box of 440 x 347 and a
// button at 187, 357. At a height of 40 no row is left for the box, so it is hidden.
struct LayoutCase {
    const char* name;
    QSize client;
    QRect memo;  // empty: not shown
    QRect ok;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpViewerLayout : public HelpViewer, public testing::WithParamInterface<LayoutCase> {};

TEST_P(HelpViewerLayout, PlacesTheControlsAtEverySize) {
    TForm07 viewer;
    test::showAndActivate(&viewer);
    viewer.resize(GetParam().client);
    QCoreApplication::processEvents();
    ASSERT_EQ(viewer.size(), GetParam().client);
    auto* memo = child<QPlainTextEdit>(&viewer, "Memo1");
    EXPECT_EQ(child<QPushButton>(&viewer, "BBOk")->geometry(), GetParam().ok);
    EXPECT_EQ(memo->isVisible(), !GetParam().memo.isEmpty());
    if (!GetParam().memo.isEmpty()) {
        EXPECT_EQ(memo->geometry(), GetParam().memo);
    }
    // A box hidden for lack of room comes back when the window grows.
    viewer.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo->isVisible());
    // 300 - 10 = 290 and 200 - 40 = 160, whatever size came before.
    EXPECT_EQ(memo->geometry(), QRect(5, 5, 290, 160));
}

// Pins the designed layout at each window size: positions and sizes as
// designed, not restated code.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HelpViewerLayout,
    testing::Values(LayoutCase{"Designed", {450, 387}, {5, 5, 440, 347}, {187, 357, 75, 25}},
                    LayoutCase{"OddWidth", {201, 120}, {5, 5, 191, 80}, {63, 90, 75, 25}},
                    // (60 - 75) / 2 drops the fraction toward zero: -7.
                    LayoutCase{
                        "NarrowerThanTheButton", {60, 120}, {5, 5, 50, 80}, {-7, 90, 75, 25}},
                    LayoutCase{"BoxHeightOne", {300, 41}, {5, 5, 290, 1}, {112, 11, 75, 25}},
                    LayoutCase{"NoRoomForTheBox", {300, 40}, {}, {112, 10, 75, 25}},
                    LayoutCase{"Tiny", {20, 20}, {}, {-27, -10, 75, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpViewer, OkAndEnterCloseTheViewer) {
    dir.write("ithelp.txt", "text\r\n");
    for (const auto& close : {std::function<void(QWidget*)>([](QWidget* d) {
                                  QTest::mouseClick(child<QPushButton>(d, "BBOk"), Qt::LeftButton);
                              }),
                              std::function<void(QWidget*)>([](QWidget* d) {
                                  // Also with the focus in the text box.
                                  child<QPlainTextEdit>(d, "Memo1")->setFocus();
                                  // The key goes to the focused text box, so Enter has to close
                                  // the viewer from there too.
                                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                              })}) {
        TForm07 viewer;
        // Neither Accepted (1) nor Rejected (0), so a match below has to come from exec.
        int result = -1;
        test::ModalScript script;
        script.then(close);
        EXPECT_EQ(script.run([&] { result = viewer.exec(); }), 1);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

// Through the main window's Help command, as the user opens it.
class HelpCommand : public test::UiTest {
protected:
    HelpCommand() { skipFirstRun(); }

    // Triggers the command and answers the viewer it opens. trigger() returns once the modal
    // viewer has closed, so the lines are copied out inside the handler, while the dialog still
    // exists.
    QStringList openHelp() {
        QStringList shown;
        test::ModalScript script;
        script.then([&shown](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), "Form07");
            shown = linesOf(dialog);
            QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
        });
        EXPECT_EQ(script.run([this] { child<QAction>(&window, "Help2")->trigger(); }), 1);
        return shown;
    }

    TForm01 window;
};

TEST_F(HelpCommand, ReadsTheCurrentLanguagesFileFromTheBaseDirectoryEachTime) {
    dir.write("enhelp.txt", "English help\r\n");
    dir.write("ithelp.txt", "Aiuto in italiano\r\n");
    test::showAndActivate(&window);  // the working directory becomes BaseDir
    test::TempDir elsewhere;
    elsewhere.write("enhelp.txt", "wrong file\r\n");
    elsewhere.write("ithelp.txt", "wrong file\r\n");
    // Has to follow the activation above, which sets the working directory itself. From here on, a
    // file name resolved against the working directory would give the "wrong file" text.
    ASSERT_TRUE(os::setCurrentDirectory(elsewhere.path()));

    state.BBApplicaLinguaBaseClick();
    EXPECT_EQ(openHelp(), QStringList{"English help"});
    state.BBApplicaLinguaItalianaClick();
    EXPECT_EQ(openHelp(), QStringList{"Aiuto in italiano"});
    // Rewritten while the same window stays open, so text kept from the previous opening would
    // show up here.
    dir.write("ithelp.txt", "Aiuto nuovo\r\n");
    EXPECT_EQ(openHelp(), QStringList{"Aiuto nuovo"});
}

}  // namespace
}  // namespace corvane
