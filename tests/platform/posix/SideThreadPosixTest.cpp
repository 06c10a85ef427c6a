#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/SideThread.h"

namespace corvane::os {
namespace {

bool allows(int processor) {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_ISSET(processor, &allowed);
}

// The thread keeps off its creator's processor while the creator works, and
// may use it again once the creator waits for it.
TEST(SideThreadPosix, KeepsOffItsCreatorsProcessorUntilJoined) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) {
        GTEST_SKIP() << "one processor only";
    }
    // The creator's processor as the thread starts: the same before and
    // after, else the creator moved meanwhile and the test tries again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::atomic<bool> checked{false};
        std::atomic<bool> joining{false};
        std::atomic<int> creator{-1};
        bool offWhileWorking = false;
        bool allowedOnceJoined = false;
        const int before = sched_getcpu();
        SideThread side([&] {
            while (creator < 0) {
                std::this_thread::yield();
            }
            offWhileWorking = !allows(creator) && sched_getcpu() != creator;
            checked = true;
            while (!joining) {
                std::this_thread::yield();
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!allows(creator) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            allowedOnceJoined = allows(creator);
        });
        const int after = sched_getcpu();
        creator = before;
        while (!checked) {
            std::this_thread::yield();
        }
        joining = true;
        side.join();
        if (before == after) {
            EXPECT_TRUE(offWhileWorking);
            EXPECT_TRUE(allowedOnceJoined);
            return;
        }
    }
    GTEST_SKIP() << "the creator kept moving between processors";
}

}  // namespace
}  // namespace corvane::os
