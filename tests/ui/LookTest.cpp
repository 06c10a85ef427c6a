// The windows' look: the design's font, the style with the design's group
// boxes and default-button frame, and every text of both languages fitting
// its control at the designed sizes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <memory>
#include <sstream>

#include "support/ui/UiTestSupport.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/ConfigDialog.h"
#include "ui/DirectoryPicker.h"
#include "ui/HelpViewer.h"
#include "ui/LanguageChooser.h"
#include "ui/MainWindow.h"
#include "ui/ShardEditor.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/DriveChooser.h"
#include "ui/widgets/PictureButton.h"

namespace corvane {
namespace {

using test::child;

// What the design's font resolves to: on Windows the design's own (under
// Wine, Debian's fonts-wine), on Linux its substitute (fonts-liberation2).
#ifdef _WIN32
const QString SubstituteFamily = QStringLiteral("MS Sans Serif");
#else
const QString SubstituteFamily = QStringLiteral("Liberation Sans");
#endif

// Every window, shown and activated in the language applied to the state
// holder. The picker is opened wide, in its hand-picked files mode, so that
// its file panel is in view.
std::vector<std::unique_ptr<QWidget>> openEveryWindow(TForm00& state) {
    state.Setup.PickDirOnly = false;
    state.Setup.PickAllFiles = false;
    std::vector<std::unique_ptr<QWidget>> windows;
    auto main = std::make_unique<TForm01>();
    test::showAndActivate(main.get());
    main->BBCaricaLinguaClick();  // its activation relabels only from a read configuration
    windows.push_back(std::move(main));
    windows.push_back(std::make_unique<TForm02>());
    windows.push_back(std::make_unique<TForm03>());
    windows.push_back(std::make_unique<TForm04>());
    windows.push_back(std::make_unique<TForm05>());
    windows.push_back(std::make_unique<TForm06>());
    windows.push_back(std::make_unique<TForm07>());
    for (auto& window : windows) {
        test::showAndActivate(window.get());
    }
    return windows;
}

// The controls of a window that show: hidden operation buttons are left out.
QList<QWidget*> shownControls(QWidget* window) {
    QList<QWidget*> shown;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isVisibleTo(window) && !control->objectName().isEmpty()) {
            shown << control;
        }
    }
    return shown;
}

class Look : public test::UiTest {
protected:
    Look() { skipFirstRun(); }
};

TEST_F(Look, EveryWindowUsesTheDesignFontsSubstitute) {
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), SubstituteFamily);  // message boxes, menus
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 11);
    for (const auto& window : openEveryWindow(state)) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(QFontInfo(window->font()).family(), SubstituteFamily);
        EXPECT_EQ(window->font().pixelSize(), 11);
        for (QWidget* control : shownControls(window.get())) {
            // The about box's title keeps its own serif face.
            if (control->font().families() == DesignFontFamilies) {
                EXPECT_EQ(QFontInfo(control->font()).family(), SubstituteFamily)
                    << control->objectName().toStdString();
            }
        }
    }
}

// The blank columns between the first letter's ink and the next ink of
// `text` drawn with the windows' font.
int blankAfterFirstLetter(const QString& text) {
    QLabel label(text);
    label.setFont(designFont());
    label.setAutoFillBackground(true);
    label.adjustSize();
    const QImage image = label.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    const auto inked = [&](int x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                return true;
            }
        }
        return false;
    };
    int x = 0;
    while (x < image.width() && !inked(x)) {
        ++x;
    }
    while (x < image.width() && inked(x)) {
        ++x;
    }
    int blank = 0;
    for (; x < image.width() && !inked(x); ++x) {
        ++blank;
    }
    return blank;
}

// The space after a one-letter word shows as wide as the font has it: a
// substitute's kerning pairs, rounded to whole pixels, took a pixel off each
// side of it ("Ashard").
TEST_F(Look, TheSpaceAfterAOneLetterWordShows) {
    for (const char* text : {"A shard", "A SHARD"}) {
        EXPECT_GE(blankAfterFirstLetter(QString::fromLatin1(text)), 2) << text;
    }
}

TEST(Style, TheDesignStyleUnlessTheUserChoseOne) {
    if (qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE")) {
        GTEST_SKIP() << "the user's QT_STYLE_OVERRIDE chooses the style";
    }
    EXPECT_EQ(QApplication::style()->name().toLower(), QString::fromLatin1(DesignStyle).toLower());

    const struct {
        std::vector<const char*> arguments;
        bool chosen;
    } cases[] = {
        {{"corvane"}, false},
        {{"corvane", "--data-dir", "/tmp/x"}, false},
        {{"corvane", "-stylesheet=look.qss"}, false},
        {{"corvane", "-style", "fusion"}, true},
        {{"corvane", "-style=fusion"}, true},
        {{"corvane", "--style", "fusion"}, true},
        {{"corvane", "--style=fusion"}, true},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument));
        }
        EXPECT_EQ(styleChosenByUser(int(argv.size()), argv.data()), c.chosen) << argv.back();
    }
    qputenv("QT_STYLE_OVERRIDE", "fusion");
    char program[] = "corvane";
    char* alone[] = {program};
    EXPECT_TRUE(styleChosenByUser(1, alone));
    qunsetenv("QT_STYLE_OVERRIDE");
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return option;
}

TEST_F(Look, GroupBoxCaptionsSitOnTheirFrameLinesAndNoControlCrossesAFrame) {
    state.BBApplicaLinguaItalianaClick();
    TForm01 main;
    test::showAndActivate(&main);
    main.BBCaricaLinguaClick();
    TForm02 config;
    test::showAndActivate(&config);
    for (QGroupBox* box : {child<QGroupBox>(&main, "GBShard"), child<QGroupBox>(&config, "GBUODir"),
                           child<QGroupBox>(&config, "GBLanguage")}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QStyleOptionGroupBox option = groupBoxOption(box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxFrame, box);
        const QRect caption = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, box);
        EXPECT_EQ(caption.top(), 0);
        EXPECT_EQ(frame.top(), box->fontMetrics().height() / 2);  // the caption's middle
        EXPECT_EQ(frame.size(), QSize(box->width(), box->height() - frame.top()));
        // The etched frame's lines are two pixels wide.
        const QRect inside = frame.adjusted(2, 2, -2, -2);
        for (QWidget* control : shownControls(box)) {
            if (control->parentWidget() == box) {
                EXPECT_TRUE(inside.contains(control->geometry()))
                    << control->objectName().toStdString();
                EXPECT_FALSE(control->geometry().intersects(caption))
                    << control->objectName().toStdString();
            }
        }
    }
}

TEST_F(Look, StartShowsTheDefaultButtonFrame) {
    TForm01 main;
    test::showAndActivate(&main);
    auto* start = child<QPushButton>(&main, "BBStart");
    // Also once the focus has been on it and gone elsewhere.
    start->setFocus();
    child<QWidget>(&main, "CBShardNames")->setFocus();
    ASSERT_FALSE(start->hasFocus());
    EXPECT_TRUE(start->isDefault());
    const QPoint leftEdge(0, start->height() / 2);
    const QImage framed = start->grab().toImage();
    start->setDefault(false);
    const QImage plain = start->grab().toImage();
    // The outer frame in the shadow colour, around the button's own edges.
    const QRgb shadow = start->palette().color(QPalette::Shadow).rgb();
    EXPECT_EQ(framed.pixel(leftEdge), shadow);
    EXPECT_NE(plain.pixel(leftEdge), shadow);
}

// A text that does not fit its control: by how many pixels across and down.
struct Clip {
    std::string control;  // window and control
    std::string text;
    int across = 0;
    int down = 0;

    bool operator==(const Clip&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Clip& clip) {
    return out << clip.control << " \"" << clip.text << "\" " << clip.across << " x " << clip.down;
}

int textWidth(const QWidget* control, const QString& text) {
    return control->fontMetrics().horizontalAdvance(text);
}

// The room a button's style gives its caption, and what the caption needs.
std::pair<QSize, QSize> buttonRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    QSize needed(textWidth(button, button->text()), button->fontMetrics().height());
    if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QCheckBox*>(button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (dynamic_cast<const PictureButton*>(button) != nullptr) {
        // The caption runs under the picture across the whole button.
        return {button->size() - QSize(4, 4), needed};
    } else if (!button->icon().isNull()) {
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The style puts the icon and 4 pixels before the caption.
        needed = needed.expandedTo({0, button->iconSize().height()}) +
                 QSize(button->iconSize().width() + 4, 0);
    }
    return {button->style()->subElementRect(contents, &option, button).size(), needed};
}

// Every text of the window's controls that its control cannot hold.
std::vector<Clip> clippedTexts(QWidget* window) {
    std::vector<Clip> clips;
    const auto note = [&](const QWidget* control, const QString& text, QSize room, QSize needed) {
        const QSize over = needed - room;
        if (!text.isEmpty() && (over.width() > 0 || over.height() > 0)) {
            clips.push_back({(window->objectName() + '.' + control->objectName()).toStdString(),
                             text.toStdString(), std::max(0, over.width()),
                             std::max(0, over.height())});
        }
    };
    for (QWidget* control : shownControls(window)) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            const auto [room, needed] = buttonRoom(button);
            note(control, button->text(), room, needed);
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            // The caption has 8 pixels of frame line on each side.
            note(control, box->title(), {box->width() - 16, box->height()},
                 {textWidth(box, box->title()), box->fontMetrics().height()});
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            // A label sizes itself to its text from its left edge; the
            // window's edge is its limit.
            const QWidget* area = label->parentWidget();
            note(control, label->text(), {area->width() - label->x(), area->height() - label->y()},
                 label->sizeHint());
        } else if (auto* combo = qobject_cast<QComboBox*>(control);
                   combo != nullptr && dynamic_cast<DriveChooser*>(combo) == nullptr) {
            // The drive chooser lists the machine's drives, not texts of ours.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                note(control, combo->itemText(i), field.size(),
                     {textWidth(combo, combo->itemText(i)), combo->fontMetrics().height()});
            }
        }
    }
    return clips;
}

std::string listed(const std::vector<Clip>& clips) {
    std::ostringstream out;
    for (const Clip& clip : clips) {
        out << "\n  " << clip;
    }
    return out.str();
}

// Where the design's own coordinates cannot hold a text even in the design's
// font: kept as designed. By how much depends on the font's widths: the
// design's own "MS Sans Serif" (Windows; under Wine, fonts-wine's) is a
// little narrower than its substitute.
const std::vector<Clip> KnownEnglishClips = {};
#ifdef _WIN32
constexpr int EditorLabelOverrun = 41;
#else
constexpr int EditorLabelOverrun = 53;
#endif
const std::vector<Clip> KnownItalianClips = {
    {"Form05.LFileExe", "Nome del file da eseguire (nella directory di UO)", EditorLabelOverrun, 0},
};

TEST_F(Look, EveryTextOfBothLanguagesFitsItsControl) {
    const struct {
        const char* language;
        void (TForm00::*apply)();
        const std::vector<Clip>& known;
    } languages[] = {{"English", &TForm00::BBApplicaLinguaBaseClick, KnownEnglishClips},
                     {"Italian", &TForm00::BBApplicaLinguaItalianaClick, KnownItalianClips}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        (state.*language.apply)();
        std::vector<Clip> clips;
        for (const auto& window : openEveryWindow(state)) {
            const std::vector<Clip> found = clippedTexts(window.get());
            clips.insert(clips.end(), found.begin(), found.end());
        }
        EXPECT_EQ(clips, language.known) << "clipped:" << listed(clips);
    }
}

}  // namespace
}  // namespace corvane
