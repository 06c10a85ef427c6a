#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/SideThread.h"

namespace corvane::os {
namespace {

// The work runs beside its creator and has ended, with all it wrote seen,
// once join returns; joining again, or leaving the scope, waits for nothing.
TEST(SideThread, RunsTheWorkBesideItsCreatorUntilJoined) {
    std::atomic<bool> release{false};
    std::thread::id ranOn;
    int result = 0;
    SideThread side([&] {
        ranOn = std::this_thread::get_id();
        while (!release) {
            std::this_thread::yield();
        }
        result = 42;
    });
    release = true;
    side.join();
    EXPECT_EQ(result, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    side.join();
}

TEST(SideThread, LeavingTheScopeWaitsForTheWork) {
    std::atomic<bool> ended{false};
    {
        SideThread side([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace corvane::os
