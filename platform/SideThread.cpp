/*
 * Starts the work on its own thread, or inline when that fails, and joins it on destruction at the
 * latest.
 */
#include "platform/SideThread.h"

#include <system_error>
#include <utility>

#include "platform/ThreadPlacement.h"

namespace corvane::os {

SideThread::SideThread(std::function<void()> work) {
    try {
        // Copied, not moved, as the catch below still needs it.
        m_thread = std::thread(work);
    } catch (const std::system_error&) {
        work();
        return;
    }
    keepOffCallersProcessor(m_thread);
}

SideThread::~SideThread() {
    join();
}

void SideThread::join() {
    if (m_thread.joinable()) {
        allowEveryProcessor(m_thread);
        m_thread.join();
    }
}

}  // namespace corvane::os
