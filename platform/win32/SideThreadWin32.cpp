#include <system_error>
#include <thread>

#include "platform/SideThread.h"

namespace corvane::os {

// Windows starts a new thread on an idle processor when there is one.
struct SideThread::Running {
    std::thread thread;
};

SideThread::SideThread(std::function<void()> work) {
    try {
        m_running = std::make_unique<Running>(Running{std::thread(work)});
    } catch (const std::system_error&) {
        work();
    }
}

SideThread::~SideThread() {
    join();
}

void SideThread::join() {
    if (m_running) {
        m_running->thread.join();
        m_running.reset();
    }
}

}  // namespace corvane::os
