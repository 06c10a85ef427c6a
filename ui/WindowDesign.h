#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QFont;
class QWidget;

namespace corvane {

// The design's font, in order of preference: "MS Sans Serif" where it exists
// (Windows); elsewhere Liberation Sans, which has Arial's widths and comes
// with Debian's fonts-liberation2; then Arial itself.
inline const QStringList DesignFontFamilies{
    QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};

// The windows' font: the design's family at 11 pixels unless told otherwise.
QFont designFont(int pixelSize = 11);

// Moves a window to the screen's centre by the window's outer size:
// left = (screen width - width) / 2, top = (screen height - height) / 2.
void centreOnScreen(QWidget* window);
// Only the left edge: left = (screen width - width) / 2, top unchanged.
void centreHorizontally(QWidget* window);

// The tool-window look: a title bar with only the close box. With
// `closeBox` false the title bar has no buttons at all.
void setToolWindowLook(QWidget* window, bool closeBox = true);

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
