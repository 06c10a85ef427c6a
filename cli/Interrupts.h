#pragma once

#include <cstdint>
#include <functional>

#include "core/LaunchSequence.h"

// Ctrl+C during a long mode (a verify, an import, an export): it stops the
// work between two chunks instead of ending the program, so that the mode
// can say what it did and leave nothing half done.
namespace corvane::cli {

// While it lives, Ctrl+C (SIGINT) is noted instead of ending the program.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    void (*m_previous)(int);
};

// Whether Ctrl+C came since the catcher was made.
bool interrupted();

// A progress that shows `bar` (which may be empty) and asks to stop once
// Ctrl+C came.
std::function<bool(std::uint64_t done, std::uint64_t total)> stopOnInterrupt(
    const CopyProgress& bar);

}  // namespace corvane::cli
