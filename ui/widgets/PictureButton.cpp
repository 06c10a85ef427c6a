#include "ui/widgets/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace corvane {

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    // Outside a dialog a button is not auto-default, and the style would
    // paint its bevel over the default-button frame: leave room for it.
    if (isDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    painter.drawControl(QStyle::CE_PushButton, option);

    const QFontMetrics metrics(font());
    const QSize picture = iconSize();
    const int gap = 4;
    const int contentHeight = picture.height() + gap + metrics.height();
    const int top = (height() - contentHeight) / 2;
    if (!icon().isNull()) {
        const QRect pictureRect((width() - picture.width()) / 2, top, picture.width(),
                                picture.height());
        icon().paint(&painter, pictureRect, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    const QRect textRect(0, top + picture.height() + gap, width(), metrics.height());
    painter.drawItemText(textRect, Qt::AlignCenter, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

}  // namespace corvane
