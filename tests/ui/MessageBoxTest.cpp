// Message boxes: the text on one line up to the screen's width, the OK button
// centred under it, the box centred on the screen, the program's title as
// caption. The same tests run on the offscreen platform and, as a ctest entry
// of their own, on a real X server (Xvfb).
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/LanguageTable.h"
#include "core/LaunchSequence.h"
#include "core/OwnTexts.h"
#include "support/ui/UiTestSupport.h"
#include "ui/Handlers.h"
#include "ui/Messages.h"

namespace corvane {
namespace {

struct ShownBox {
    QString caption;
    QString text;
    QRect frame;   // the box's outer geometry on the screen
    QRect label;   // the text itself, in the box
    QRect button;  // the OK button, in the box
    bool wrapped = false;
};

QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

bool centredOnScreen(const QRect& frame) {
    const QSize screen = screenSize();
    return std::abs(frame.left() - (screen.width() - frame.width()) / 2) <= 2 &&
           std::abs(frame.top() - (screen.height() - frame.height()) / 2) <= 2;
}

// Shows a box with `show`, notes what it looks like, and presses OK.
ShownBox showAndMeasure(const std::function<void()>& show) {
    ShownBox shown;
    test::ModalScript script;
    script.then([&shown](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        // Under X the window system places the box: wait until it is there.
        // Its report of the box's last move can come after the box is shown
        // (on a loaded machine), so the place is read once it is centred, or
        // after a second.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        static_cast<void>(
            QTest::qWaitFor([box] { return centredOnScreen(box->frameGeometry()); }, 1000));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(ok, nullptr);
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.frame = box->frameGeometry();
        const QRect room = label->contentsRect();
        const int textWidth = label->fontMetrics().horizontalAdvance(box->text());
        shown.label = QRect(label->mapTo(box, room.topLeft()),
                            QSize(std::min(textWidth, room.width()), room.height()));
        shown.button = QRect(ok->mapTo(box, QPoint()), ok->size());
        shown.wrapped = label->height() >= 2 * label->fontMetrics().lineSpacing();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(script.run(show), 1);
    return shown;
}

// Within 2 pixels of the centring rule, as the window system reports it.
void expectCentredOnScreen(const QRect& frame) {
    const QSize screen = screenSize();
    EXPECT_LE(std::abs(frame.left() - (screen.width() - frame.width()) / 2), 2) << frame.left();
    EXPECT_LE(std::abs(frame.top() - (screen.height() - frame.height()) / 2), 2) << frame.top();
}

int centreX(const QRect& rect) {
    return rect.left() + rect.width() / 2;
}

std::string copyFailure(const OwnTextSet& texts) {
    CopyOutcome outcome;
    outcome.gameDir = "/home/player/uo/";
    outcome.total = 214;
    outcome.failed = 3;
    outcome.firstFailed = "/home/player/shards/britain/statics0.mul";
    outcome.firstReason = "Permission denied";
    return copyFailureMessage(outcome, texts);
}

// Every plain message of the program, in both languages.
QStringList plainMessages() {
    QStringList texts{
        QStringLiteral("You must choose the shard to delete first"),
        QStringLiteral("You must choose a shard first"),
        QStringLiteral("Invalid Shard name (another shard has the same name or the name is blank)"),
        QString::fromStdString(copyFailure(EnglishOwnTexts)),
        QString::fromStdString(copyFailure(ItalianOwnTexts)),
    };
    for (const TextSet* set : {&EnglishTexts, &ItalianTexts}) {
        for (const Text entry : {Text::GameDirMissing, Text::EditorDirectoryMissing}) {
            const std::string_view message = (*set)[entry];
            texts << QString::fromUtf8(message.data(), qsizetype(message.size()));
        }
    }
    return texts;
}

class MessageBoxes : public test::UiTest {};

TEST_F(MessageBoxes, EveryMessageIsOneLineWithItsButtonUnderItAndCentred) {
    for (const QString& text : plainMessages()) {
        SCOPED_TRACE(text.toStdString());
        const ShownBox shown = showAndMeasure([&] { showMessage(text); });
        EXPECT_EQ(shown.caption, programTitle());
        EXPECT_EQ(shown.text, text);
        EXPECT_FALSE(shown.wrapped);
        EXPECT_LE(std::abs(centreX(shown.button) - centreX(shown.label)), 1);
        EXPECT_GT(shown.button.top(), shown.label.bottom());
        expectCentredOnScreen(shown.frame);
    }
}

TEST_F(MessageBoxes, TheErrorBoxToo) {
    const QString reason = QStringLiteral(
        "Cannot write /home/player/.local/share/corvane/Shards.zem: No space left "
        "on device");
    const ShownBox shown = showAndMeasure([&] { showErrorMessage(reason); });
    EXPECT_EQ(shown.caption, programTitle());
    EXPECT_FALSE(shown.wrapped);
    EXPECT_LE(std::abs(centreX(shown.button) - centreX(shown.label)), 1);
    EXPECT_GT(shown.button.top(), shown.label.bottom());
    expectCentredOnScreen(shown.frame);

    // An exception that leaves a handler comes the same way.
    const ShownBox thrown = showAndMeasure(
        [&] { runHandler([&] { throw std::runtime_error(reason.toStdString()); }); });
    EXPECT_EQ(thrown.text, reason);
    EXPECT_FALSE(thrown.wrapped);
    expectCentredOnScreen(thrown.frame);
}

TEST_F(MessageBoxes, OnlyATextWiderThanTheScreenWraps) {
    const QString wide = QStringLiteral("A text wider than any screen. ").repeated(60);
    const ShownBox shown = showAndMeasure([&] { showMessage(wide); });
    EXPECT_TRUE(shown.wrapped);
    EXPECT_LE(shown.frame.width(), screenSize().width());
    EXPECT_LE(std::abs(centreX(shown.button) - centreX(shown.label)), 1);
    expectCentredOnScreen(shown.frame);
}

}  // namespace
}  // namespace corvane
