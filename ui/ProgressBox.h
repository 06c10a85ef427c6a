#pragma once

#include <QProgressDialog>
#include <chrono>
#include <cstdint>

// A modal progress box with Cancel over a long piece of work that runs on the
// window's thread: the work tells it how far it is, and it answers whether
// to go on.
namespace corvane {

class ProgressBox {
public:
    ProgressBox(const QString& label, const QString& cancel, const char* objectName,
                QWidget* parent);

    // Shows `done` of `total`; false once the player pressed Cancel. Between
    // two steps of the gauge the window toolkit still handles events, Cancel
    // among them, every few milliseconds: a work of a million small steps
    // (an archive's entries) spent seconds asking for them.
    bool step(std::uint64_t done, std::uint64_t total);
    // Says what is being done now, for work of several steps.
    void setLabel(const QString& label) { m_box.setLabelText(label); }

private:
    QProgressDialog m_box;
    int m_shown = -1;
    std::chrono::steady_clock::time_point m_handled;  // when events were last handled
};

}  // namespace corvane
