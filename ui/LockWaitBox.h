#pragma once

#include <QString>
#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

// What the window shows while it waits for a lock: a box with Cancel over
// the window in front, once the wait has lasted long enough to notice. The
// window toolkit goes on handling events meanwhile, timers among them (the
// window's own launch, which a wait may be for), but the player's input
// only goes to the box.
namespace corvane {

class LockWaitBox {
public:
    LockWaitBox();
    ~LockWaitBox();
    LockWaitBox(const LockWaitBox&) = delete;
    LockWaitBox& operator=(const LockWaitBox&) = delete;

    // One moment of a wait of `waited` so far, saying `message`; false once
    // the player pressed Cancel.
    bool waiting(const QString& message, std::chrono::milliseconds waited);
    // The wait is over: the box goes.
    void ended();

private:
    std::unique_ptr<QProgressDialog> m_box;
};

}  // namespace corvane
