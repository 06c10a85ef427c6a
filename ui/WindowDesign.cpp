#include "ui/WindowDesign.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "core/StateHolder.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"

namespace corvane {

namespace {
// The primary screen's whole area, including any part a taskbar covers; it needs a running
// QGuiApplication.
QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}
}  // namespace

QFont designFont(int pixelSize) {
    QFont font;
    font.setFamilies(DesignFontFamilies);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    return font;
}

void centreOnScreen(QWidget* window) {
    const QSize outer = window->frameGeometry().size();
    // On a 1920 by 1080 screen, a window measuring 500 by 300 outside goes to left 710, top 390.
    window->move((screenSize().width() - outer.width()) / 2,
                 (screenSize().height() - outer.height()) / 2);
}

void centreHorizontally(QWidget* window) {
    const QSize outer = window->frameGeometry().size();
    // move() places the frame, so the frame's own top is passed; the client area's top would shift
    // the window down by its title bar.
    window->move((screenSize().width() - outer.width()) / 2, window->frameGeometry().top());
}

void setToolWindowLook(QWidget* window, bool closeBox) {
    // The window keeps its type: a dialog stays one, which keeps it in front
    // of the window it was opened from.
    Qt::WindowFlags flags = window->windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox) {
        flags |= Qt::WindowCloseButtonHint;
    }
    window->setWindowFlags(flags);
}

ActivationHook::ActivationHook(QWidget* window, std::function<void()> activate)
    : QObject(window), m_activate(std::move(activate)) {
    window->installEventFilter(this);
}

bool ActivationHook::eventFilter(QObject* watched, QEvent* event) {
    // Minimising and restoring send spontaneous events: no new showing.
    if (event->spontaneous()) {
        return false;
    }
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        // A dialog that has no place of its own would show centred on the
        // window that owns it, then move to the screen's centre at its
        // activation: it shows there at once.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && !dialog->testAttribute(Qt::WA_Moved)) {
            centreOnScreen(dialog);
        }
        QMetaObject::invokeMethod(
            this, [this] { runHandler(m_activate); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Hide) {
        m_shown = false;
    }
    return false;
}

QString uiText(Text id) {
    return toQString(Form00->text(id));
}

QPushButton* standardButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setIcon(button->style()->standardIcon(picture));
    return button;
}

void onChecked(QRadioButton* button, std::function<void()> click) {
    QObject::connect(button, &QRadioButton::toggled, button,
                     [click = std::move(click)](bool checked) {
                         // toggled also fires for the button that loses its check when another in
                         // the group is chosen.
                         if (checked) {
                             runHandler(click);
                         }
                     });
}

void setOuterSize(QWidget* window, int width, int height) {
    // A frame adding 8 to the width and 31 to the height turns an outer 400 by 300 into a client
    // area of 392 by 269.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->setFixedSize(width - frame.width(), height - frame.height());
}

}  // namespace corvane
