// A shard folder's swap killed after each of its steps (the process ends
// there, as with SIGKILL), then whoever comes next: a reader of the folder,
// or an import that cleans up. Every time, the shard's record and its folder
// agree: the old record with the old files or the new with the new, and
// nothing of the swap is left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/ShardImport.h"
#include "core/ShardFilesLock.h"
#include "platform/Directories.h"
#include "storage/ShardListChange.h"
#include "storage/ShardListFile.h"
#include "support/QuietFork.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

// Who takes the folder after the killed swap.
enum class Next { Reader, Import };

// A data directory with shard A in its import folder (old files, "old.exe")
// and B elsewhere, and A's new files unpacked beside A's folder.
void writeShardsBeforeTheUpdate(const test::TempDir& data) {
    data.makeDirectory("Shards");
    data.makeDirectory("Shards/A");
    data.write("Shards/A/old.exe", "old");
    data.write("Shards/A/old.mul", "old files");
    data.makeDirectory("Shards/.unpacking-00000001");
    data.write("Shards/.unpacking-00000001/new.exe", "new");
    data.write("Shards/.unpacking-00000001/new.mul", "new files");
    ShardRegistry shards;
    shards.append({"A", "old.exe", true, data.file("Shards/A/"), {}});
    shards.append({"B", "b.exe", true, data.file("elsewhere/"), {}});
    saveShardList(data.file("Shards.zem"), shards);
}

// Runs the update's swap in a child process that ends right after step
// `stop` (past the last: the swap runs to its end).
void swapInAChildStoppingAfter(const test::TempDir& data, int stop) {
    const pid_t child = test::forkWhenOthersSleep();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int steps = 0;
        const ShardFilesLock files(data.path(), data.file("Shards/A"),
                                   ShardFilesLock::Access::Replace);
        changeShardListSwapping(
            data.path(), files,
            {data.file("Shards/A"), data.file("Shards/.unpacking-00000001"),
             data.file("Shards/.previous-A")},
            [](ShardRegistry& shards) { shards.FindShard("A")->ExeName = "new.exe"; },
            [&] {
                if (steps++ == stop) {
                    _exit(0);
                }
            });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
}

std::vector<std::string> sortedNames(const std::string& folder) {
    std::vector<std::string> names = os::namesIn(folder).value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    return names;
}

class KilledSwap : public testing::TestWithParam<Next> {};

TEST_P(KilledSwap, LeavesTheRecordAndTheFolderAgreeingWhoeverComesNext) {
    // After the staged list, the journal, the aside, the new files in
    // place, the list, the journal's removal; and never.
    for (int stop = 0; stop <= 6; ++stop) {
        SCOPED_TRACE("stopped after step " + std::to_string(stop));
        const test::TempDir data;
        writeShardsBeforeTheUpdate(data);
        swapInAChildStoppingAfter(data, stop);
        if (GetParam() == Next::Reader) {
            const ShardFilesLock reader(data.path(), data.file("Shards/A"),
                                        ShardFilesLock::Access::Read);
        } else {
            const archive::ImportArea area(data.path());
        }
        ShardRegistry shards;
        ASSERT_TRUE(loadShardList(data.file("Shards.zem"), shards));
        ASSERT_EQ(shards.size(), 2U);
        const std::string exe = shards[0].ExeName;
        const std::vector<std::string> expected =
            exe == "new.exe" ? std::vector<std::string>{"new.exe", "new.mul"}
                             : std::vector<std::string>{"old.exe", "old.mul"};
        EXPECT_EQ(sortedNames(data.file("Shards/A")), expected) << "the record runs " << exe;
        EXPECT_EQ(shards[1].Name, "B");  // the other record untouched
        // Nothing of the swap stays but its locks; the new files that are
        // not in place stay for the import that unpacked them, unless an
        // import cleaned up since.
        for (const std::string& left : sortedNames(data.file("Locks"))) {
            EXPECT_TRUE(left.ends_with(".lock")) << left;
        }
        EXPECT_FALSE(data.exists("Shards/.previous-A"));
        if (GetParam() == Next::Import || exe == "new.exe") {
            EXPECT_FALSE(data.exists("Shards/.unpacking-00000001"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Next, KilledSwap, testing::Values(Next::Reader, Next::Import),
                         [](const auto& info) {
                             return info.param == Next::Reader ? "AReaderOfTheFolder" : "AnImport";
                         });

}  // namespace
}  // namespace corvane
