// Times Start's copy phase (listing the shard's directory and copying every
// file into the game directory) against `cp -p -r` of the same files to the
// same place, for many small files and for a few large ones; then the same
// start from the command line, `corvane --start NAME --no-wait`, as a whole
// process from its start to its end; and a second Start over the unchanged
// game directory, against `rsync -a` over the same unchanged tree for the
// small files and against the first Start for the large ones.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/CopyFixture.h"
#include "core/LaunchSequence.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr double TargetRatio = 1.10;
// A second Start of an unchanged shard: against `rsync -a` over the unchanged
// tree for many small files, where both are nearly all status reads; against
// the first copy for a few large ones.
constexpr double RestartVsRsync = 0.5;
constexpr double RestartVsFirst = 0.05;
constexpr int Runs = 5;

void launcherCopy(const fs::path& source, const fs::path& target, const fs::path& dataDir) {
    TForm00 state;
    state.BaseDir = dataDir.string() + "/";
    state.Config.UODir = target.string() + "/";
    ShardType shard{"Bench", "client.exe", true, source.string() + "/", {}};
    const CopyOutcome outcome = copyShardFiles(state, shard, state.Config.UODir.text(), false, {});
    if (!outcome.allCopied()) {
        std::fprintf(stderr, "copy failed: %s\n",
                     copyFailureMessage(outcome, EnglishOwnTexts).c_str());
        std::exit(1);
    }
}

void commandLineStart(const fs::path& dataDir) {
    bench::runProgram(
        {CORVANE_PROGRAM, "--data-dir", dataDir.string(), "--start", "Bench", "--no-wait"});
}

// `rsync -a` of the shard's files into the game directory.
void rsyncCopy(const fs::path& source, const fs::path& target) {
    bench::runProgram({"rsync", "-a", "--", source.string() + "/", target.string() + "/"});
}

void compare(const fs::path& base, const char* label, int count, std::size_t size) {
    const fs::path source = base / "shard";
    const fs::path target = base / "game";
    const fs::path dataDir = base / "data";
    fs::remove_all(source);
    fs::create_directory(source);
    bench::writeFiles(source, count, size);
    bench::writeDataDirectory(dataDir, source, target);

    // Runs in turns, each order every other time, as the machine may be
    // busy with other work; each ratio is taken within its turn.
    std::vector<double> copy;
    std::vector<double> cp;
    std::vector<double> process;
    std::vector<double> restart;
    std::vector<double> processRestart;
    std::vector<double> rsync;
    const auto timeLauncher = [&] {
        bench::resetTarget(target, dataDir);
        copy.push_back(bench::milliseconds([&] { launcherCopy(source, target, dataDir); }));
        restart.push_back(bench::milliseconds([&] { launcherCopy(source, target, dataDir); }));
    };
    const auto timeCp = [&] {
        bench::resetTarget(target, dataDir);
        cp.push_back(bench::milliseconds([&] { bench::cpCopy(source, target); }));
    };
    // The whole process, then its second Start beside `rsync -a` over the
    // tree that it left.
    const auto timeProcess = [&] {
        bench::resetTarget(target, dataDir);
        process.push_back(bench::milliseconds([&] { commandLineStart(dataDir); }));
        const auto again = [&] {
            processRestart.push_back(bench::milliseconds([&] { commandLineStart(dataDir); }));
        };
        const auto sync = [&] {
            rsync.push_back(bench::milliseconds([&] { rsyncCopy(source, target); }));
        };
        if (process.size() % 2 == 0) {
            again();
            sync();
        } else {
            sync();
            again();
        }
    };
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            timeLauncher();
            timeCp();
            timeProcess();
        } else {
            timeProcess();
            timeCp();
            timeLauncher();
        }
    }
    bench::reportSpread(std::string("copy phase, ") + label + " vs cp -p -r", copy, cp,
                        TargetRatio);
    bench::reportSpread(std::string("--start, ") + label + " vs cp -p -r", process, cp,
                        TargetRatio);
    if (count > 4) {
        bench::reportSpread(std::string("second --start, ") + label + " vs rsync -a",
                            processRestart, rsync, RestartVsRsync);
    } else {
        bench::reportSpread(std::string("second Start, ") + label + " vs first", restart, copy,
                            RestartVsFirst);
    }
    fs::remove_all(dataDir);
    fs::remove_all(source);
    fs::remove_all(target);
}

}  // namespace

int main() {
    const fs::path base = bench::temporaryDirectory("corvane-copy-bench");
    compare(base, "2,000 x 16 KiB", 2000, 16 << 10);
    compare(base, "4 x 256 MiB", 4, std::size_t(256) << 20);
    fs::remove_all(base);
    return 0;
}
