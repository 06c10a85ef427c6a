#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include "core/SaveLoopContents.h"
#include "core/TempDir.h"
#include "core/posix/FullDevice.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"

namespace corvane {
namespace {

const char* const DataFiles[3] = {"Shards.zem", "CV10.cfg", "CV10.cur"};

struct FileStates {
    std::string old, fresh;  // each file's two complete contents
};

// A process that saves the shard list and both settings files over and over
// is killed at random moments: each time, every file holds one of its two
// contents, complete.
TEST(CrashSafeSave, KilledMidSaveLeavesEveryFileOldOrNew) {
    test::TempDir dir;
    FileStates files[3];
    // One holder for both states, as in the loop: a shorter value leaves the
    // longer one's tail in the record image.
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(dir.path());
    for (int which = 0; which < 2; ++which) {
        saveShardList(dir.file("Shards.zem"), test::saveLoopShards(which));
        test::setSaveLoopSettings(state, which);
        WriteConfigFile();
        WriteCurrentFile();
        for (int f = 0; f < 3; ++f) {
            (which == 0 ? files[f].old : files[f].fresh) = dir.read(DataFiles[f]);
        }
    }
    // Start from the old state on disk.
    for (int f = 0; f < 3; ++f) {
        dir.write(DataFiles[f], files[f].old);
    }
    std::mt19937 random(4242);
    int sawNew[3] = {};
    // At least 40 kills, more until every file was seen in its new state; the
    // window before a kill widens each round, so that saves also complete on
    // a slow or busy machine.
    const auto allSeenNew = [&sawNew] {
        return std::all_of(std::begin(sawNew), std::end(sawNew), [](int n) { return n > 0; });
    };
    for (int round = 0; round < 300 && (round < 40 || !allSeenNew()); ++round) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::execl(CORVANE_SAVE_LOOP, CORVANE_SAVE_LOOP, dir.path().c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (5000 + 2000 * round)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";
        for (int f = 0; f < 3; ++f) {
            const std::string found = dir.read(DataFiles[f]);
            ASSERT_TRUE(found == files[f].old || found == files[f].fresh)
                << "round " << round << ": " << DataFiles[f] << " half-written, " << found.size()
                << " bytes";
            sawNew[f] += found == files[f].fresh;
        }
    }
    for (int f = 0; f < 3; ++f) {
        EXPECT_GT(sawNew[f], 0) << DataFiles[f] << " was never saved: the test proves nothing";
    }
}

// Whether `save` raises an IoError for lack of space.
bool failsForSpace(const std::function<void()>& save) {
    try {
        save();
    } catch (const IoError& error) {
        return error.reason().find("space") != std::string::npos;
    }
    return false;
}

// Fills the device that holds `path` up to its last byte.
void fillDevice(const std::string& path) {
    std::FILE* filler = std::fopen(path.c_str(), "wb");
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

// A save that runs out of space raises and keeps the previous file: the
// shard list larger than the device, then both settings files on a device
// filled up meanwhile.
TEST(CrashSafeSave, FullDeviceDuringASaveKeepsThePreviousFile) {
    test::TempDir dir;
    const int result = test::withFullDevice(dir.path(), [&] {
        TForm00 state;
        state.BaseDir = path::withTrailingSeparator(dir.path());
        const std::string before[3] = {formatShardList(ShardRegistry()), "configuration before",
                                       "state before"};
        for (int f = 0; f < 3; ++f) {
            dir.write(DataFiles[f], before[f]);
        }
        if (!failsForSpace(
                [&] { saveShardList(dir.file("Shards.zem"), test::saveLoopShards(1)); })) {
            return 1;
        }
        fillDevice(dir.file("filler"));
        test::setSaveLoopSettings(state, 1);
        if (!failsForSpace(WriteConfigFile) || !failsForSpace(WriteCurrentFile)) {
            return 2;
        }
        for (int f = 0; f < 3; ++f) {
            if (dir.read(DataFiles[f]) != before[f]) {
                return 3;
            }
        }
        return dir.entryCount() == 4 ? 0 : 4;
    });
    if (result < 0) {
        GTEST_SKIP() << "this machine does not allow a private tmpfs mount";
    }
    EXPECT_EQ(result, 0) << "1: the shard list save did not fail for space, 2: a settings "
                            "write did not, 3: a file changed, 4: a new file was left behind";
}

}  // namespace
}  // namespace corvane
