/*
 * Turns SIGINT into a flag that long work polls through its progress callback, whose false result
 * asks it to stop.
 */
#include "cli/Interrupts.h"

#include <csignal>

namespace corvane::cli {

namespace {

// A signal handler may safely write this type; volatile makes each poll read it afresh.
volatile std::sig_atomic_t interruptSeen = 0;

void noteInterrupt(int /*signal*/) {
    interruptSeen = 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() : m_previous(std::signal(SIGINT, noteInterrupt)) {
    interruptSeen = 0;
}

InterruptCatcher::~InterruptCatcher() {
    std::signal(SIGINT, m_previous);
}

bool interrupted() {
    return interruptSeen != 0;
}

std::function<bool(std::uint64_t done, std::uint64_t total)> stopOnInterrupt(
    const CopyProgress& bar) {
    return [bar](std::uint64_t done, std::uint64_t total) {
        if (bar) {
            bar(done, total);
        }
        return !interrupted();
    };
}

}  // namespace corvane::cli
