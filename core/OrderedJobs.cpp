#include "core/OrderedJobs.h"

#include <algorithm>
#include <utility>

namespace corvane {

OrderedJobs::OrderedJobs(std::size_t count, std::function<void(std::size_t)> job, unsigned workers)
    : m_count(count),
      m_job(std::move(job)),
      m_done(std::make_unique<std::atomic<bool>[]>(count)) {  // all false
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back(&OrderedJobs::work, this);
    }
}

OrderedJobs::~OrderedJobs() {
    m_stop = true;
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void OrderedJobs::work() {
    for (std::size_t index = m_next++; index < m_count && !m_stop; index = m_next++) {
        m_job(index);
        m_done[index] = true;
        m_done[index].notify_all();
    }
}

void OrderedJobs::waitFor(std::size_t index) {
    if (m_workers.empty()) {
        m_job(index);
        return;
    }
    m_done[index].wait(false);
}

unsigned OrderedJobs::workersFor(std::size_t count) {
    if (count < 2) {
        return 0;
    }
    return std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
}

}  // namespace corvane
