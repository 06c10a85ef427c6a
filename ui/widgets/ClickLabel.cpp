/*
 * Emits clicked() on the left button's release; dragging off the label before letting go cancels
 * the click.
 */
#include "ui/widgets/ClickLabel.h"

#include <QMouseEvent>

namespace corvane {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace corvane
