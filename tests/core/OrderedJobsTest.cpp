// Jobs run side by side end for their caller in order; without workers they
// run on the caller's thread; ending early starts no further job.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/OrderedJobs.h"

namespace corvane {
namespace {

class OrderedJobsTest : public testing::TestWithParam<unsigned> {};

// Later jobs are made to end first; each must still be seen done, with what
// it wrote, when it is waited for, and run exactly once.
TEST_P(OrderedJobsTest, EachJobIsDoneWhenItsTurnComes) {
    constexpr std::size_t Count = 200;
    std::vector<int> results(Count, 0);
    std::vector<std::atomic<int>> runs(Count);
    OrderedJobs jobs(
        Count,
        [&](std::size_t i) {
            if (i % 10 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            results[i] = static_cast<int>(i) * 3 + 1;
            ++runs[i];
        },
        GetParam());
    for (std::size_t i = 0; i < Count; ++i) {
        jobs.waitFor(i);
        ASSERT_EQ(results[i], static_cast<int>(i) * 3 + 1) << i;
    }
    for (std::size_t i = 0; i < Count; ++i) {
        EXPECT_EQ(runs[i], 1) << i;
    }
}

// A wait that begins just as its job ends must still return, the last
// one above all, since no later job's end will wake it. A thousand short
// runs of jobs of a few microseconds meet that moment often (GCC 12's atomic
// wait on Windows hung here in most runs). A lost wake-up hangs, so a
// watchdog ends the run with a message when the waits stop advancing.
TEST_P(OrderedJobsTest, WaitsThatMeetTheirJobsEndingReturn) {
    constexpr std::size_t Rounds = 1'000;
    constexpr std::size_t Count = 4;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<std::size_t> ended{0};
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        for (std::size_t seen = ended;
             !finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
             seen = ended) {
            if (ended == seen) {
                std::fputs("OrderedJobs: a wait did not return within 20 s\n", stderr);
                std::abort();
            }
        }
    });
    for (std::size_t round = 0; round < Rounds; ++round) {
        OrderedJobs jobs(
            Count,
            [&](std::size_t i) {
                const auto until = std::chrono::steady_clock::now() +
                                   std::chrono::microseconds((round * Count + i) * 7919 % 30);
                while (std::chrono::steady_clock::now() < until) {
                }
            },
            GetParam());
        for (std::size_t i = 0; i < Count; ++i) {
            jobs.waitFor(i);
            ++ended;
        }
    }
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    EXPECT_EQ(ended, Rounds * Count);
}

INSTANTIATE_TEST_SUITE_P(Workers, OrderedJobsTest, testing::Values(0U, 1U, 2U, 4U),
                         [](const auto& info) { return std::to_string(info.param) + "Workers"; });

TEST(OrderedJobs, WithoutWorkersEachJobRunsOnTheCallerWhenWaitedFor) {
    std::vector<std::thread::id> ranOn;
    {
        OrderedJobs jobs(
            3, [&](std::size_t) { ranOn.push_back(std::this_thread::get_id()); }, 0);
        jobs.waitFor(0);
        EXPECT_EQ(ranOn.size(), 1u);
        jobs.waitFor(1);
    }
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

TEST(OrderedJobs, EndingEarlyStartsNoFurtherJob) {
    constexpr std::size_t Count = 1000;
    std::atomic<std::size_t> started{0};
    {
        OrderedJobs jobs(
            Count,
            [&](std::size_t) {
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            2);
        jobs.waitFor(0);
    }
    const std::size_t afterEnd = started;
    EXPECT_LT(afterEnd, Count / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started, afterEnd) << "a job ran after the jobs ended";
}

// A wait with patience gives up while its job runs on, and sees it end later.
TEST(OrderedJobs, AWaitWithPatienceGivesUpWhileItsJobRuns) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    OrderedJobs jobs(
        1,
        [&](std::size_t) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        },
        1);
    EXPECT_FALSE(jobs.waitFor(0, std::chrono::milliseconds(20)));
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    EXPECT_TRUE(jobs.waitFor(0, std::chrono::seconds(60)));
}

TEST(OrderedJobs, WorkersSuitTheCount) {
    EXPECT_EQ(OrderedJobs::workersFor(0), 0U);
    EXPECT_EQ(OrderedJobs::workersFor(1), 0U);
    EXPECT_GE(OrderedJobs::workersFor(2), 1U);
    EXPECT_LE(OrderedJobs::workersFor(100'000), 4U);
}

}  // namespace
}  // namespace corvane
