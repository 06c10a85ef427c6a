/*
 * Tests the about box, both as the main window's menu command opens it and built directly. The
 * fixture's state is the shared input: the box takes its credits from the Setup fields when it is
 * created, so a test fills them before it constructs the box. Tests that block in the box's modal
 * loop act on it through a script, while the others show it without blocking and inspect its child
 * widgets by object name. Parameterised suites repeat one test for the languages and for the ways
 * of closing.
 */
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>
#include <vector>

#include "core/Credits.h"
#include "support/ui/UiTestSupport.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"

namespace corvane {
namespace {

using test::child;

QString textOf(QWidget* dialog, const char* label) {
    return child<QLabel>(dialog, label)->text();
}

class AboutBox : public test::UiTest {};

TEST_F(AboutBox, TheAboutCommandShowsTheUnscrambledCreditsEachTime) {
    skipFirstRun();
    TForm01 window;
    test::showAndActivate(&window);
    // The second opening shows that the first left nothing behind that changes the texts.
    for (int opening = 0; opening < 2; ++opening) {
        // Whatever Setup held before, the command stores the scrambled credits.
        state.Setup.AboutName = "left over";
        QStringList shown;
        test::ModalScript script;
        script.then([&shown](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), "Form04");
            shown << textOf(dialog, "Label2") << textOf(dialog, "Label3")
                  << textOf(dialog, "Label4");
            QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
        });
        // The trigger returns only when the box has closed, so the texts are complete here. A
        // count of 0 would mean that no box opened.
        EXPECT_EQ(script.run([&] { child<QAction>(&window, "About1")->trigger(); }), 1);
        EXPECT_EQ(shown, (QStringList{"The Corvane developers", "Corvo Nero",
                                      "https://corvane.example.org"}));
        // The labels showed plain text while Setup still holds the scrambled form: unscrambling
        // must not write back.
        EXPECT_EQ(state.Setup.AboutName, credits::ScrambledName);
        EXPECT_EQ(state.Setup.AboutNick, credits::ScrambledNick);
        EXPECT_EQ(state.Setup.AboutWeb, credits::ScrambledWeb);
    }
}

TEST_F(AboutBox, CreditLabelsShowWhatSetupHeldAtCreation) {
    // Unscramble is used here to scramble: applied to the plain text, it gives a stored form that
    // the box is expected to turn back into "Name".
    state.Setup.AboutName = Unscramble("Name", credits::NameKey, false);
    state.Setup.AboutNick = Unscramble("Nick", credits::NickKey, false);
    state.Setup.AboutWeb = Unscramble("www.example.org", credits::WebKey, true);
    TForm04 about;
    // Were the label to read Setup again, it would now lose its text and the first check below
    // would fail.
    state.Setup.AboutName.clear();  // read at creation only
    EXPECT_EQ(textOf(&about, "Label2"), "Name");
    EXPECT_EQ(textOf(&about, "Label3"), "Nick");
    EXPECT_EQ(textOf(&about, "Label4"), "www.example.org");
}

// One language: the state holder's method that applies it, called on the fixture's state, and the
// window caption expected afterwards.
struct LanguageCase {
    const char* name;
    void (TForm00::*apply)();
    QString caption;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class AboutBoxLanguage : public AboutBox, public testing::WithParamInterface<LanguageCase> {};

// Only the caption is a parameter; the button's text and the three labels are expected to be the
// same in each case.
TEST_P(AboutBoxLanguage, CaptionAndButtonFollowTheLanguageAndTheTitleNeverChanges) {
    (state.*GetParam().apply)();
    TForm04 about;
    test::showAndActivate(&about);
    EXPECT_EQ(about.windowTitle(), GetParam().caption);
    EXPECT_EQ(child<QPushButton>(&about, "BBOk")->text(), "DK");
    EXPECT_EQ(textOf(&about, "Label1"), "Corvane");
    EXPECT_EQ(textOf(&about, "Label6"), "Version 1.2");
    EXPECT_EQ(textOf(&about, "Label5"), "Freeware");
}

// The last argument names each case after its name field, which must therefore be unique and hold
// only characters allowed in a test name.
INSTANTIATE_TEST_SUITE_P(
    Languages, AboutBoxLanguage,
    testing::Values(LanguageCase{"English", &TForm00::BBApplicaLinguaBaseClick, "About"},
                    LanguageCase{"Italian", &TForm00::BBApplicaLinguaItalianaClick, "Riguardo..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutBox, LooksAsDesigned) {
    TForm04 about;
    test::showAndActivate(&about);
    EXPECT_EQ(about.size(), QSize(536, 365));
    // Equal limits mean that the user cannot resize the box.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(128, 0, 128));

    // Pins the designed layout: positions and sizes as designed, not restated code.
    struct Look {
        const char* name;
        QPoint topLeft;
        int pixelSize;
        bool red;
    };
    // The title keeps the designed baseline, where Times New Roman's ascent
    // (43 pixels) puts it below the designed top (24), whatever font stands
    // in for it.
    auto* title = child<QLabel>(&about, "Label1");
    // The baseline is to lie at 24 + 43 = 67. A font with an ascent of 50 must then start at 17,
    // one with an ascent of 40 at 27.
    EXPECT_EQ(title->pos(), QPoint(136, 24 + 43 - title->fontMetrics().ascent()));
    // The title's position was checked just above, so its row passes the label's own position and
    // adds only the size and colour checks.
    for (const Look& look :
         {Look{"Label1", title->pos(), 48, true}, Look{"Label6", {224, 72}, 13, true},
          Look{"Label5", {232, 96}, 16, false}, Look{"Label2", {208, 120}, 21, false},
          Look{"Label3", {214, 144}, 19, true}, Look{"Label4", {208, 168}, 16, false}}) {
        auto* label = child<QLabel>(&about, look.name);
        EXPECT_EQ(label->pos(), look.topLeft) << look.name;
        EXPECT_EQ(label->font().pixelSize(), look.pixelSize) << look.name;
        // Compares two truth values, so a label that is red without being meant to be fails as
        // well.
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(Qt::red), look.red)
            << look.name;
        EXPECT_EQ(label->size(), label->sizeHint()) << look.name << " sizes itself to its text";
    }
    EXPECT_TRUE(title->font().bold() && title->font().italic());
    EXPECT_TRUE(child<QLabel>(&about, "Label6")->font().bold());

    auto* ok = child<QPushButton>(&about, "BBOk");
    EXPECT_EQ(ok->geometry(), QRect(240, 312, 75, 41));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->iconSize(), QSize(32, 32));
    EXPECT_FALSE(ok->icon().isNull());
    // The box is on screen by now, so this means that the button itself is hidden, not merely its
    // window.
    EXPECT_FALSE(child<QPushButton>(&about, "BBCaricaLingua")->isVisible());
}

// Where a label's text is drawn in the box: the rectangle of the pixels
// that differ from the box's background in the label drawn as the box
// shows it.
QRect inkOf(QLabel* label) {
    const QImage image = label->grab().toImage();
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                // Uniting with the empty start rectangle gives the pixel's own, so the first
                // differing pixel begins the area. If there is none, the result stays empty.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    // From label to box coordinates: ink at x 2 to 5 in a label placed at x 208 becomes 210 to
    // 213.
    return ink.translated(label->pos());
}

// The texts do not cover each other with whatever fonts the system gives for
// the designed ones: the title's stand-in may be taller than Times New Roman.
TEST_F(AboutBox, TextsDoNotOverlap) {
    state.Setup.AboutName = credits::ScrambledName;
    state.Setup.AboutNick = credits::ScrambledNick;
    state.Setup.AboutWeb = credits::ScrambledWeb;
    TForm04 about;
    test::showAndActivate(&about);
    const char* const labels[] = {"Label1", "Label6", "Label5", "Label2", "Label3", "Label4"};
    std::vector<QRect> inks;
    for (const char* name : labels) {
        auto* label = child<QLabel>(&about, name);
        inks.push_back(inkOf(label));
        // An empty rectangle intersects nothing, so a blank label would otherwise pass the overlap
        // check below unnoticed.
        EXPECT_FALSE(inks.back().isEmpty()) << name << " shows nothing";
        EXPECT_TRUE(QRect(QPoint(), about.size()).contains(inks.back())) << name;
    }
    for (std::size_t i = 0; i < inks.size(); ++i) {
        // Starting after i takes each pair once and no label against itself: 15 pairs for the six
        // labels.
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            // Compares bounding rectangles, which is stricter than comparing pixels: two texts
            // fail even if only their rectangles cross.
            EXPECT_FALSE(inks[i].intersects(inks[j]))
                << labels[i] << " at " << inks[i].top() << ".." << inks[i].bottom() << " and "
                << labels[j] << " at " << inks[j].top() << ".." << inks[j].bottom() << " with "
                << child<QLabel>(&about, labels[i])->fontInfo().family().toStdString();
        }
    }
}

struct CloseCase {
    const char* name;
    std::function<void(QWidget* dialog)> close;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class AboutBoxClosing : public AboutBox, public testing::WithParamInterface<CloseCase> {};

TEST_P(AboutBoxClosing, EveryWayOfClosingEndsWithOk) {
    TForm04 about;
    // Neither Accepted (1) nor Rejected (0), so the check below passes only if exec has set it.
    int result = -1;
    test::ModalScript script;
    script.then([](QWidget* dialog) { GetParam().close(dialog); });
    EXPECT_EQ(script.run([&] { result = about.exec(); }), 1);
    // A plain QDialog ends with Rejected on Escape, close and reject; this box must report
    // Accepted for these too.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxClosing,
    testing::Values(CloseCase{"OkClicked",
                              [](QWidget* d) {
                                  QTest::mouseClick(child<QPushButton>(d, "BBOk"), Qt::LeftButton);
                              }},
                    CloseCase{"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }},
                    CloseCase{"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }},
                    CloseCase{"SystemClose", [](QWidget* d) { d->close(); }},
                    CloseCase{"Rejected", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Receives what the desktop would be asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt calls this by the name given to setUrlHandler, so it must stay a slot that takes one
    // QUrl.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(AboutBox, ClickingTheWebAddressOpensIt) {
    UrlRecorder recorder;
    // The handler is registered for the whole process, so it is removed again before the recorder
    // goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    state.Setup.AboutWeb = credits::ScrambledWeb;
    TForm04 about;
    test::showAndActivate(&about);
    QTest::mouseClick(child<QLabel>(&about, "Label4"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl("https://corvane.example.org")});
    // Following the link must not close the box.
    EXPECT_TRUE(about.isVisible());
}

}  // namespace
}  // namespace corvane

#include "AboutBoxTest.moc"
