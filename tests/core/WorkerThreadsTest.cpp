// Threads kept for the process: tasks never wait for each other, threads
// are used again, and a result left unread still waits for its work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/WorkerThreads.h"
#include "support/ProcessThreads.h"

namespace corvane {
namespace {

// Tasks that each wait until all of them have started: they end only if
// each got a thread of its own at once.
TEST(WorkerThreads, TasksRunSideBySideAndTheirThreadsAreKept) {
    constexpr int Tasks = 6;
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int ended = 0;
    std::set<std::thread::id> threads;
    const auto runBatch = [&](int batch) {
        const int all = batch * Tasks;
        for (int i = 0; i < Tasks; ++i) {
            WorkerThreads::run([&] {
                std::unique_lock lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++started;
                changed.notify_all();
                changed.wait_for(lock, std::chrono::seconds(20), [&] { return started == all; });
                ++ended;
                changed.notify_all();
            });
        }
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended == all; });
    };
    ASSERT_TRUE(runBatch(1));
    EXPECT_EQ(threads.size(), std::size_t(Tasks));
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
    // Let the first batch's threads go back to waiting, then run another:
    // it runs on threads the process has, those or others that earlier
    // tests left waiting, and makes none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int before = test::threadsOfThisProcess();
    threads.clear();
    ASSERT_TRUE(runBatch(2));
    EXPECT_EQ(threads.size(), std::size_t(Tasks));
    EXPECT_EQ(test::threadsOfThisProcess(), before);
}

TEST(WorkerThreads, AResultCarriesTheWorksValueOrException) {
    EXPECT_EQ(inBackground([] { return 42; }).get(), 42);
    auto failed = inBackground([]() -> int { throw std::runtime_error("the work's own"); });
    EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(WorkerThreads, AResultLeftUnreadWaitsForItsWork) {
    std::atomic<bool> done{false};
    {
        auto unread = inBackground([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace corvane
