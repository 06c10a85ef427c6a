#pragma once

#include <QWidget>

namespace corvane {

// A progress gauge: a black bar on white in a single-line border with the
// whole-number percentage and "%" in its middle. It repaints at once when its
// percentage changes, so it advances inside a long handler, and only then.
class Gauge : public QWidget {
public:
    explicit Gauge(QWidget* parent = nullptr);

    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    // position x 100 / maximum, truncated.
    int percent() const;

    void setMaximum(int maximum);
    // Clamped to 0..maximum.
    void setPosition(int position);
    // Showing paints at once too, so the gauge appears inside a long handler.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void repaintIfPercentChanged(int before);

    int m_maximum = 100;
    int m_position = 0;
};

}  // namespace corvane
