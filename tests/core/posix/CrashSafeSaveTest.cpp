#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "core/SaveLoopContents.h"
#include "core/TempDir.h"
#include "platform/IoError.h"
#include "storage/ShardListFile.h"

namespace corvane {
namespace {

// A process that saves the shard list over and over is killed at random
// moments: each time, the file holds one of the two contents, complete.
TEST(CrashSafeSave, KilledMidSaveLeavesTheOldOrTheNewFile) {
    test::TempDir dir;
    const std::string contents[2] = {formatShardList(test::saveLoopShards(0)),
                                     formatShardList(test::saveLoopShards(1))};
    dir.write("Shards.zem", contents[0]);
    std::mt19937 random(4242);
    int sawNew = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::execl(CORVANE_SAVE_LOOP, CORVANE_SAVE_LOOP, dir.path().c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";
        const std::string found = dir.read("Shards.zem");
        ASSERT_TRUE(found == contents[0] || found == contents[1])
            << "round " << round << ": a half-written file of " << found.size() << " bytes";
        sawNew += found == contents[1];
    }
    EXPECT_GT(sawNew, 0) << "no save ever completed: the test proves nothing";
}

// Runs `body` in a child process with a 64 KiB file system mounted at
// `where`, in a mount namespace of its own. Returns the child's exit code,
// or -1 when this machine does not allow the mount.
int withFullDevice(const std::string& where, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(CrashSafeSave, FullDeviceDuringASaveKeepsThePreviousFile) {
    test::TempDir dir;
    const int result = withFullDevice(dir.path(), [&] {
        const std::string before = formatShardList(ShardRegistry());
        dir.write("Shards.zem", before);
        try {
            saveShardList(dir.file("Shards.zem"), test::saveLoopShards(1));
            return 1;  // a save larger than the device must fail
        } catch (const IoError& error) {
            if (error.reason().find("space") == std::string::npos) {
                return 2;
            }
        }
        return dir.read("Shards.zem") == before && dir.entryCount() == 1 ? 0 : 3;
    });
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow a private tmpfs mount";
    }
    EXPECT_EQ(result, 0) << "1: the save succeeded, 2: wrong error, 3: the file changed";
}

}  // namespace
}  // namespace corvane
