/*
 * Gives out job indexes in rising order under one mutex, runs the jobs outside it so that they
 * overlap, and flags each end for the thread that waits for that index. Jobs may end in another
 * order than they started; the flags let the caller still take them in order.
 */
#include "core/OrderedJobs.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/WorkerThreads.h"

namespace corvane {

OrderedJobs::OrderedJobs(std::size_t count, std::function<void(std::size_t)> job, unsigned workers)
    : m_job(std::move(job)), m_done(count, false), m_workers(workers), m_working(workers) {
    for (unsigned i = 0; i < workers; ++i) {
        WorkerThreads::run([this] {
            work();
            // Told under the lock: once it is released, the destructor may
            // end, and nothing of this object is touched after.
            const std::lock_guard lock(m_mutex);
            --m_working;
            m_ended.notify_all();
        });
    }
}

OrderedJobs::~OrderedJobs() {
    std::unique_lock lock(m_mutex);
    // Set under the mutex that takeNext holds, so no index is given out after it; a job already
    // taken runs to its end.
    m_stop = true;
    m_ended.wait(lock, [this] { return m_working == 0; });
}

bool OrderedJobs::takeNext(std::size_t& index) {
    const std::lock_guard lock(m_mutex);
    if (m_stop || m_next == m_done.size()) {
        return false;
    }
    index = m_next++;
    return true;
}

void OrderedJobs::work() {
    for (std::size_t index = 0; takeNext(index);) {
        m_job(index);
        {
            const std::lock_guard lock(m_mutex);
            // vector<bool> packs its flags into shared words, so even writes to different indexes
            // need the lock.
            m_done[index] = true;
        }
        m_ended.notify_all();  // the caller, or a destructor waiting for the workers
    }
}

void OrderedJobs::waitFor(std::size_t index) {
    if (m_workers == 0) {
        // Nothing records this run: a second wait for the same index would run the job again.
        m_job(index);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [&] { return m_done[index]; });
}

bool OrderedJobs::waitFor(std::size_t index, std::chrono::milliseconds patience) {
    if (m_workers == 0) {
        m_job(index);
        return true;
    }
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, patience, [&] { return m_done[index]; });
}

unsigned OrderedJobs::workersFor(std::size_t count) {
    if (count < 2) {
        return 0;
    }
    // hardware_concurrency may return 0 when it cannot tell, which becomes 1; 16 becomes 4.
    return std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
}

}  // namespace corvane
