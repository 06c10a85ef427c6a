#include "core/WorkerThreads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Process.h"

namespace corvane {

namespace {

// The threads of one process. They live as long as it does, waiting for
// tasks: nothing stops them, so that no task is ever left without a thread.
class Threads {
public:
    Threads(std::int64_t owner, Threads* parents) : m_owner(owner), m_parents(parents) {}

    std::int64_t owner() const { return m_owner; }

    void run(std::function<void()> task) {
        std::unique_lock lock(m_mutex);
        // Each idle thread takes one waiting task; past those, a new thread.
        if (m_tasks.size() >= m_idle) {
            try {
                m_threads.emplace_back(&Threads::serve, this);
            } catch (const std::system_error&) {
                lock.unlock();
                task();
                return;
            }
        }
        m_tasks.push_back(std::move(task));
        lock.unlock();
        m_queued.notify_one();
    }

private:
    void serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_queued.wait(lock, [this] { return !m_tasks.empty(); });
            --m_idle;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_idle = 0;
    std::vector<std::thread> m_threads;
    const std::int64_t m_owner;  // the process whose threads they are
    // In a forked child, the copy of its parent's threads, which do not run
    // in the child: never used and never freed, but kept reachable so that
    // the leak checker does not report it.
    [[maybe_unused]] Threads* const m_parents;
};

// This process's threads. A child that a fork made (tests run Starts so)
// has none of its parent's threads, whatever the copied object says: it
// gets threads of its own at its first task.
Threads& threadsOfThisProcess() {
    static std::atomic<Threads*> current{nullptr};
    const std::int64_t self = os::processId();
    Threads* threads = current.load();
    while (threads == nullptr || threads->owner() != self) {
        auto* made = new Threads(self, threads);
        if (current.compare_exchange_weak(threads, made)) {
            return *made;
        }
        delete made;
    }
    return *threads;
}

}  // namespace

void WorkerThreads::run(std::function<void()> task) {
    threadsOfThisProcess().run(std::move(task));
}

}  // namespace corvane
