#pragma once

#include <QTimer>

namespace corvane {

// A timer of the message loop with an enabled flag, as the windows are
// designed: enabling it while it runs, or giving it the interval it already
// has, changes nothing, so a countdown in progress is never restarted
// (QTimer::start and QTimer::setInterval would restart it).
class LoopTimer : public QTimer {
public:
    // Precise, so that a countdown lasts its interval rather than up to 5 %
    // more or less, as a coarse Qt timer may.
    explicit LoopTimer(QObject* parent = nullptr) : QTimer(parent) {
        setTimerType(Qt::PreciseTimer);
    }

    bool enabled() const { return isActive(); }
    void setEnabled(bool enabled);
    // Hides QTimer::setInterval, which restarts a running timer.
    void setInterval(int milliseconds);
};

}  // namespace corvane
