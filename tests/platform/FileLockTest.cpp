// The system's own lock: exclusive in this process and between processes,
// free at once when its holder goes, however it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/FileLock.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using os::FileLock;

// Takes the lock of `path` without waiting, and says whether it was free.
bool freeNow(const std::string& path) {
    return FileLock(path, 0ms).held();
}

TEST(FileLock, ASecondHolderWaitsItsTimeThenFindsItBusyAndTheFirstsReleaseFreesIt) {
    test::TempDir dir;
    const std::string path = dir.file("store.lock");
    {
        const FileLock first(path, 0ms);
        ASSERT_TRUE(first.held()) << first.reason();
        const auto asked = Clock::now();
        const FileLock second(path, 200ms);
        EXPECT_EQ(second.state(), FileLock::State::Busy);
        EXPECT_GE(Clock::now() - asked, 200ms);
    }
    EXPECT_TRUE(freeNow(path));
    EXPECT_TRUE(dir.exists("store.lock"));  // the file stays for the next holder
}

TEST(FileLock, AWaiterGetsTheLockAsSoonAsItsHolderLetsGo) {
    test::TempDir dir;
    const std::string path = dir.file("store.lock");
    auto first = std::make_unique<FileLock>(path, 0ms);
    ASSERT_TRUE(first->held());
    auto waiter = std::async(std::launch::async, [&] {
        const auto asked = Clock::now();
        const FileLock second(path, 10s);
        return std::make_pair(second.held(), Clock::now() - asked);
    });
    std::this_thread::sleep_for(100ms);
    first.reset();
    const auto [held, waited] = waiter.get();
    EXPECT_TRUE(held);
    EXPECT_LT(waited, 2s);
}

TEST(FileLock, ALockFileThatCannotBeMadeFailsWithTheSystemsReason) {
    test::TempDir dir;
    const FileLock lock(dir.file("missing/store.lock"), 1s);
    EXPECT_EQ(lock.state(), FileLock::State::Failed);
    EXPECT_FALSE(lock.reason().empty());
}

// Another process holds it; killed, it leaves no stale lock.
TEST(FileLock, AnotherProcessesLockIsBusyHereAndFreeTheMomentItIsKilled) {
    test::TempDir dir;
    const std::string path = dir.file("store.lock");
    test::RunningProgram holder(test::builtProgram(CORVANE_HOLD_FILE),
                                {"lock", path, dir.file("ready")});
    ASSERT_TRUE(test::waitForFile(dir.file("ready"))) << holder.errors();
    EXPECT_FALSE(freeNow(path));
    holder.kill();
    EXPECT_TRUE(freeNow(path));
}

// A program started while the lock is held (a game client) does not keep
// it after this process has let it go.
TEST(FileLock, AProgramStartedWhileItIsHeldDoesNotKeepIt) {
    test::TempDir dir;
    const std::string path = dir.file("store.lock");
    auto lock = std::make_unique<FileLock>(path, 0ms);
    ASSERT_TRUE(lock->held());
    test::RunningProgram started(test::builtProgram(CORVANE_HOLD_FILE),
                                 {"lock", dir.file("other.lock"), dir.file("ready")});
    ASSERT_TRUE(test::waitForFile(dir.file("ready"))) << started.errors();
    lock.reset();
    EXPECT_TRUE(freeNow(path));
}

}  // namespace
}  // namespace corvane
