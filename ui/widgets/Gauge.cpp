/*
 * Draws progress as a bar with a percentage, both derived from position and maximum through
 * percent(). The setters take the percentage before their change and hand it to
 * repaintIfPercentChanged, which paints synchronously if it moved. At a maximum of 1000, going
 * from 501 to 509 stays at 50 and paints nothing.
 */
#include "ui/widgets/Gauge.h"

#include <QPainter>
#include <algorithm>

namespace corvane {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

int Gauge::percent() const {
    // The product is taken in 64 bits, since position times 100 can overflow an int; a zero
    // maximum gives 0.
    return m_maximum > 0 ? static_cast<int>(qint64(m_position) * 100 / m_maximum) : 0;
}

void Gauge::setMaximum(int maximum) {
    const int before = percent();
    m_maximum = std::max(maximum, 0);
    m_position = std::min(m_position, m_maximum);
    repaintIfPercentChanged(before);
}

void Gauge::setPosition(int position) {
    const int before = percent();
    m_position = std::clamp(position, 0, m_maximum);
    repaintIfPercentChanged(before);
}

void Gauge::setVisible(bool visible) {
    const bool wasVisible = isVisible();
    QWidget::setVisible(visible);
    // Under a hidden parent isVisible() stays false, and nothing is painted yet.
    if (!wasVisible && isVisible()) {
        repaint();
    }
}

void Gauge::repaintIfPercentChanged(int before) {
    if (percent() != before) {
        repaint();
    }
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(frame);

    QRect bar = inside;
    bar.setWidth(inside.width() * percent() / 100);
    painter.fillRect(bar, Qt::black);

    // The text is black on the white part and white on the bar.
    const QString text = QString::number(percent()) + QLatin1Char('%');
    painter.setFont(font());
    painter.setClipRect(inside);
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace corvane
