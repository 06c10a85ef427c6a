#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/FontWarmUp.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Work handed over runs once the fonts are read, on the reading thread where
// there is one (Linux), and finish() returns only after it; without such a
// thread, or once the thread has ended, it runs at once on the caller's.
TEST(FontWarmUp, HandedWorkRunsAfterTheFontsAndFinishWaitsForIt) {
    FontWarmUp fonts;
    std::thread::id ranOn;
    std::atomic<bool> done = false;
    fonts.thenRun([&] {
        std::this_thread::sleep_for(50ms);  // so that a finish() not waiting would return first
        ranOn = std::this_thread::get_id();
        done = true;
    });
    fonts.waitForFonts();
    fonts.finish();
    ASSERT_TRUE(done);
    if (fonts.readsAhead()) {
        EXPECT_NE(ranOn, std::this_thread::get_id());
    } else {
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }

    std::thread::id laterOn;
    fonts.thenRun([&] { laterOn = std::this_thread::get_id(); });
    EXPECT_EQ(laterOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace corvane
