/*
 * Runs a function on a thread that starts off its creator's processor, where another is allowed.
 * Joining first gives the thread the creator's whole set, then waits. If the thread cannot be
 * started, the work runs inside the constructor and m_running is left null, which join takes as
 * finished.
 */
#include <pthread.h>
#include <sched.h>

#include "platform/SideThread.h"

namespace corvane::os {

struct SideThread::Running {
    std::function<void()> work;
    cpu_set_t creatorsSet;  // where the creator may run, and so the thread once joined
    pthread_t thread{};
};

namespace {

// The pointer leads into Running, which therefore has to stay until pthread_join has returned.
void* runWork(void* running) {
    static_cast<std::function<void()>*>(running)->operator()();
    return nullptr;
}

}  // namespace

SideThread::SideThread(std::function<void()> work) : m_running(std::make_unique<Running>()) {
    m_running->work = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        m_running->work();
        m_running.reset();
        return;
    }
    const int current = sched_getcpu();
    if (current >= 0 &&
        sched_getaffinity(0, sizeof m_running->creatorsSet, &m_running->creatorsSet) == 0) {
        cpu_set_t others = m_running->creatorsSet;
        CPU_CLR(current, &others);
        // With one allowed processor the set would be empty, so the thread keeps the inherited
        // one.
        if (CPU_COUNT(&others) > 0) {
            pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
        }
    } else {
        // An empty set tells join to leave the thread's placement alone.
        CPU_ZERO(&m_running->creatorsSet);
    }
    const bool started =
        pthread_create(&m_running->thread, &attributes, runWork, &m_running->work) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        m_running->work();
        m_running.reset();
    }
}

SideThread::~SideThread() {
    join();
}

void SideThread::join() {
    if (!m_running) {
        return;
    }
    if (CPU_COUNT(&m_running->creatorsSet) > 0) {
        pthread_setaffinity_np(m_running->thread, sizeof m_running->creatorsSet,
                               &m_running->creatorsSet);
    }
    pthread_join(m_running->thread, nullptr);
    m_running.reset();
}

}  // namespace corvane::os
