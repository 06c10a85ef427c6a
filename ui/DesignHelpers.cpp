/*
 * Supplies windows with translated captions, icon buttons, radio handlers and fixed outer sizes,
 * keeping no state of its own.
 */
#include "ui/DesignHelpers.h"

#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "core/StateHolder.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"

namespace corvane {

QString uiText(Text id) {
    return toQString(Form00->text(id));
}

QPushButton* standardButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setIcon(button->style()->standardIcon(picture));
    return button;
}

void onChecked(QRadioButton* button, std::function<void()> click) {
    // toggled also reports unchecking, hence the test inside.
    QObject::connect(button, &QRadioButton::toggled, button,
                     [click = std::move(click)](bool checked) {
                         if (checked) {
                             runHandler(click);
                         }
                     });
}

void setOuterSize(QWidget* window, int width, int height) {
    // The difference is the frame: at 8 by 30, an outer 600 by 358 leaves a client area of 592 by
    // 328.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->setFixedSize(width - frame.width(), height - frame.height());
}

}  // namespace corvane
