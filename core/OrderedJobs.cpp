#include "core/OrderedJobs.h"

#include <algorithm>
#include <utility>

namespace corvane {

OrderedJobs::OrderedJobs(std::size_t count, std::function<void(std::size_t)> job, unsigned workers)
    : m_job(std::move(job)), m_done(count, false) {
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back(&OrderedJobs::work, this);
    }
}

OrderedJobs::~OrderedJobs() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    for (std::thread& worker : m_workers) {
        worker.join();
    }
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
            m_done[index] = true;
        }
        m_ended.notify_one();  // only the caller waits
    }
}

void OrderedJobs::waitFor(std::size_t index) {
    if (m_workers.empty()) {
        m_job(index);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [&] { return m_done[index]; });
}

unsigned OrderedJobs::workersFor(std::size_t count) {
    if (count < 2) {
        return 0;
    }
    return std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
}

}  // namespace corvane
