#pragma once

#include <ostream>

#include "core/LockWait.h"

// What the command line says while it waits for another Corvane: one line
// on the standard error once a wait has lasted long enough to be noticed,
// so that a script's log tells why the mode took its time.
namespace corvane::cli {

class WaitNotice : public LockWaitObserver {
public:
    explicit WaitNotice(std::ostream& errors) : m_errors(errors) {}

    bool waiting(LockedThing thing, const std::string& subject,
                 std::chrono::milliseconds waited) override;
    void waitEnded() override { m_said = false; }

private:
    std::ostream& m_errors;
    bool m_said = false;
};

}  // namespace corvane::cli
