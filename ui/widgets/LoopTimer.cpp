/*
 * Compares requests with the timer's own active state and interval, keeping no separate flag, and
 * forwards only real changes.
 */
#include "ui/widgets/LoopTimer.h"

namespace corvane {

void LoopTimer::setEnabled(bool enabled) {
    if (enabled == isActive()) {
        return;
    }
    if (enabled) {
        start();
    } else {
        stop();
    }
}

void LoopTimer::setInterval(int milliseconds) {
    if (milliseconds != interval()) {
        QTimer::setInterval(milliseconds);
    }
}

}  // namespace corvane
