#include "ui/ProgressBox.h"

#include <QCoreApplication>

#include "ui/Messages.h"

namespace corvane {

namespace {

constexpr int GaugeSteps = 1000;
// How often events are handled between two steps of the gauge: often enough
// for Cancel to answer at once.
constexpr auto EventsEvery = std::chrono::milliseconds(10);

}  // namespace

ProgressBox::ProgressBox(const QString& label, const QString& cancel, const char* objectName,
                         QWidget* parent)
    : m_box(label, cancel, 0, GaugeSteps, parent) {
    m_box.setObjectName(QLatin1String(objectName));
    m_box.setWindowTitle(programTitle());
    m_box.setWindowModality(Qt::WindowModal);
    m_box.setMinimumDuration(0);
    m_box.setAutoReset(false);
}

bool ProgressBox::step(std::uint64_t done, std::uint64_t total) {
    const int step = total == 0 ? GaugeSteps : static_cast<int>(done * GaugeSteps / total);
    // A modal box's setValue lets the window toolkit handle events.
    const auto now = std::chrono::steady_clock::now();
    if (step != m_shown) {
        m_shown = step;
        m_box.setValue(step);
        m_handled = now;
    } else if (now - m_handled >= EventsEvery) {
        QCoreApplication::processEvents();
        m_handled = now;
    }
    return !m_box.wasCanceled();
}

}  // namespace corvane
