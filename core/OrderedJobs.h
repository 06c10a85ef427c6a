#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace corvane {

// Runs the jobs 0 to count-1 on worker threads (WorkerThreads, which keeps
// its threads), in that order of starting, while the calling thread takes
// their ends one by one in the same order: for many small files, copies side
// by side end sooner than one after another. With no worker, each job runs
// on the calling thread when it is waited for. Ending early (destroying it)
// lets no further job start and waits for those running.
class OrderedJobs {
public:
    OrderedJobs(std::size_t count, std::function<void(std::size_t)> job, unsigned workers);
    ~OrderedJobs();
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    // Returns once job `index` has ended; indexes are waited for in order.
    void waitFor(std::size_t index);
    // The same, but gives up after `patience`: whether the job has ended.
    // Without workers, the job runs now and has ended.
    bool waitFor(std::size_t index, std::chrono::milliseconds patience);

    // How many workers suit a copy of `count` files on this machine: none
    // for a single file, otherwise one a core, at most four.
    static unsigned workersFor(std::size_t count);

private:
    void work();

    // Takes the next job to run, or none once all are taken or it ended.
    bool takeNext(std::size_t& index);

    // A mutex and condition variable rather than C++20 atomic waits: GCC
    // 12's atomic wait without futexes (MinGW) can lose a wake-up and hang.
    std::mutex m_mutex;
    std::condition_variable m_ended;  // a job, or a worker
    std::function<void(std::size_t)> m_job;
    std::size_t m_next = 0;
    bool m_stop = false;
    std::vector<bool> m_done;  // one flag a job: its count
    unsigned m_workers = 0;
    unsigned m_working = 0;  // workers that have not yet ended
};

}  // namespace corvane
