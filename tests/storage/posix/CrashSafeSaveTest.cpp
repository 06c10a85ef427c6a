#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"
#include "storage/StaleSaves.h"
#include "support/FullDevice.h"
#include "support/SaveLoopContents.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

const char* const DataFiles[3] = {"Shards.zem", "CV10.cfg", "CV10.cur"};

struct FileStates {
    std::string old, fresh;  // each file's two complete contents
};

// How many kills: CORVANE_SAVE_KILLS when set (for a long run by hand),
// else at least 40 and more until every file was seen in its new state.
int requestedKills() {
    const char* kills = std::getenv("CORVANE_SAVE_KILLS");
    return kills != nullptr ? std::atoi(kills) : 0;
}

// Whether `bytes` is one of the two complete contents.
bool isOldOrNew(const std::string& bytes, const FileStates& states) {
    return bytes == states.old || bytes == states.fresh;
}

template <class Record>
std::string bytesOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

// A process that saves the shard list and both settings files over and over
// is killed at random moments: each time, every file holds one of its two
// contents, complete. Then one normal start removes what the killed saves
// left beside the files and reads every setting back.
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
    int torn = 0;
    const auto allSeenNew = [&sawNew] {
        return std::all_of(std::begin(sawNew), std::end(sawNew), [](int n) { return n > 0; });
    };
    const int requested = requestedKills();
    const auto moreRounds = [&](int round) {
        return requested > 0 ? round < requested : round < 300 && (round < 40 || !allSeenNew());
    };
    int kills = 0;
    for (; moreRounds(kills); ++kills) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::execl(CORVANE_SAVE_LOOP, CORVANE_SAVE_LOOP, dir.path().c_str(), nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        // The moment of the kill counts from the start of the saving loop, so
        // that a slow process start (a sanitizer build) does not eat it.
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the save loop did not start";
        ::close(ready[0]);
        // The window before a kill widens from round to round, so that saves
        // also complete on a slow or busy machine, and starts over every 100.
        std::this_thread::sleep_for(
            std::chrono::microseconds(random() % (5000 + 2000 * (kills % 100))));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";
        for (int f = 0; f < 3; ++f) {
            const std::string found = dir.read(DataFiles[f]);
            const bool whole = isOldOrNew(found, files[f]);
            EXPECT_TRUE(whole) << "round " << kills << ": " << DataFiles[f] << " half-written, "
                               << found.size() << " bytes";
            torn += !whole;
            sawNew[f] += found == files[f].fresh;
        }
    }
    for (int f = 0; f < 3; ++f) {
        EXPECT_GT(sawNew[f], 0) << DataFiles[f] << " was never saved: the test proves nothing";
    }
    const std::size_t leftBefore = dir.entryCount() - 3;

    // One normal start: what the first activation does with the data files.
    TForm00 next;
    next.BaseDir = state.BaseDir;
    removeStaleSaves(next.BaseDir);
    ShardRegistry loaded;
    int lost = 0;
    lost += !loadShardList(dir.file("Shards.zem"), loaded) ||
            !isOldOrNew(formatShardList(loaded), files[0]);
    lost +=
        ReadConfigFile() != ConfigFileOutcome::Read || !isOldOrNew(bytesOf(next.Config), files[1]);
    ReadCurrentFile();
    lost += !isOldOrNew(bytesOf(next.Current), files[2]);
    const std::size_t leftAfter = dir.entryCount() - 3;
    std::printf(
        "%d kills: %d torn files, %zu new files left before the start, %zu after it, "
        "%d lost settings\n",
        kills, torn, leftBefore, leftAfter, lost);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(leftAfter, 0u);
    EXPECT_EQ(lost, 0);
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
