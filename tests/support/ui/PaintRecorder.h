#pragma once

#include <QEvent>
#include <QObject>
#include <vector>

#include "ui/widgets/Gauge.h"

namespace corvane::test {

// Records the percentage a gauge shows each time it is painted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(Gauge* gauge) : m_gauge(gauge) { gauge->installEventFilter(this); }
    ~PaintRecorder() override { m_gauge->removeEventFilter(this); }

    std::vector<int> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_gauge && event->type() == QEvent::Paint) {
            painted.push_back(m_gauge->percent());
        }
        return false;
    }

private:
    Gauge* m_gauge;
};

}  // namespace corvane::test
