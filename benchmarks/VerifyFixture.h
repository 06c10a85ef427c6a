// What the verify benchmarks share: a shard whose files a Start has just
// copied into the game directory (all equal, so that a verify reads every
// byte), the command line's verify of it, and the reference programs that
// compare the same files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/CopyFixture.h"
#include "benchmarks/Process.h"

namespace bench {

struct VerifyWorkload {
    const char* label;
    int count;
    std::size_t size;
    // The reference: `diff -rq` of the two folders for many small files,
    // `cmp` of each pair for a few large ones.
    bool byPairs;
    double target;  // for our time against the reference's
};

inline const VerifyWorkload SmallFiles{"2,000 x 16 KiB", 2000, 16 << 10, false, 0.80};
inline const VerifyWorkload LargeFiles{"4 x 256 MiB", 4, std::size_t(256) << 20, true, 0.60};

struct VerifyFolders {
    fs::path shard;
    fs::path game;
    fs::path data;
};

// The shard "Bench" of `workload`'s files under `base`, started once by the
// command line, so that its game directory and its store are as a player's.
inline VerifyFolders prepareVerify(const fs::path& base, const VerifyWorkload& workload) {
    const VerifyFolders folders{base / "shard", base / "game", base / "data"};
    for (const fs::path& folder : {folders.shard, folders.game, folders.data}) {
        fs::remove_all(folder);
    }
    fs::create_directories(folders.shard);
    fs::create_directories(folders.game);
    writeFiles(folders.shard, workload.count, workload.size);
    writeDataDirectory(folders.data, folders.shard, folders.game);
    runProgram(
        {CORVANE_PROGRAM, "--data-dir", folders.data.string(), "--start", "Bench", "--no-wait"});
    ::sync();
    return folders;
}

// `corvane --verify Bench`, its report dropped; ends the benchmark unless
// every file is found as the shard has it.
inline void commandLineVerify(const VerifyFolders& folders) {
    runProgram({CORVANE_PROGRAM, "--data-dir", folders.data.string(), "--verify", "Bench"},
               Output::Dropped);
}

// The reference's comparison of the same files.
inline void referenceVerify(const VerifyFolders& folders, const VerifyWorkload& workload) {
    if (!workload.byPairs) {
        runProgram({"diff", "-rq", "--", folders.shard.string(), folders.game.string()});
        return;
    }
    for (int f = 0; f < workload.count; ++f) {
        const std::string name = "file" + std::to_string(f) + ".mul";
        runProgram({"cmp", "--", (folders.shard / name).string(), (folders.game / name).string()});
    }
}

// Writes the page cache's clean pages out of memory, so that the next run
// reads from the disk; false where this process may not (it is not root).
inline bool dropCaches() {
    ::sync();
    std::ofstream caches("/proc/sys/vm/drop_caches");
    caches << "3\n";
    caches.flush();
    return bool(caches);
}

}  // namespace bench
