#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>

#include "core/LanguageTable.h"

class QFont;
class QPushButton;
class QRadioButton;
class QWidget;

// Windows built and behaving as designed: their font, look, place on the
// screen and activation, their controls' names and places, the texts of the
// language table.
namespace corvane {

// The design's font, in order of preference: "MS Sans Serif" on Windows;
// elsewhere Liberation Sans, which has Arial's widths and comes with Debian's
// fonts-liberation2, then Arial itself. There "MS Sans Serif" comes last: it
// is at most Wine's bitmap font, which Debian's fontconfig refuses, and
// asking for it first costs the first text a vain search and a list of
// fallback fonts.
#ifdef _WIN32
inline const QStringList DesignFontFamilies{
    QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
#else
inline const QStringList DesignFontFamilies{
    QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")};
#endif

// The windows' font: the design's family at 11 pixels unless told otherwise.
// It does not kern, as the design's bitmap font cannot: a substitute's
// kerning pairs, rounded to whole pixels where the system hints its glyphs
// (Windows, Wine), take a pixel off both sides of the space after "A" or
// before "A", and at 11 pixels the space of 3 seems gone ("Ashard").
QFont designFont(int pixelSize = 11);

// Moves a window to the screen's centre by the window's outer size:
// left = (screen width - width) / 2, top = (screen height - height) / 2.
void centreOnScreen(QWidget* window);
// Only the left edge: left = (screen width - width) / 2, top unchanged.
void centreHorizontally(QWidget* window);

// The tool-window look: a title bar with only the close box. With
// `closeBox` false the title bar has no buttons at all.
void setToolWindowLook(QWidget* window, bool closeBox = true);

// An entry of the current language table.
QString uiText(Text id);

// Gives a control its designed name and puts it at its designed place.
template <class Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A push button showing one of the toolkit's standard pictures beside its caption.
QPushButton* standardButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& text);

// Runs `click` as an event handler each time the radio button goes from
// unchecked to checked, by the user or by the program; unchecking runs nothing.
void onChecked(QRadioButton* button, std::function<void()> click);

// Sets a window's outer size (frame included) by resizing its fixed client area.
void setOuterSize(QWidget* window, int width, int height);

// Runs a window's activation steps once per showing: after the window has
// been shown, not again when a dialog opened from it closes. The steps run as
// an event handler of their own.
class ActivationHook : public QObject {
public:
    ActivationHook(QWidget* window, std::function<void()> activate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_activate;
    bool m_shown = false;
};

}  // namespace corvane
