// Times `corvane --verify NAME` as a whole process, from its start to its
// end, over a game directory that a Start has just filled, against `diff -rq`
// of the two folders for 2,000 files of 16 KiB and `cmp` of each pair for 4
// files of 256 MiB, taking turns: from the page cache, then, where this
// process may drop the caches (as root), from the disk, the caches dropped
// before each run; for the large files also against `cat` of every file at
// once, which takes what the disk takes to give them.
//
// With --steps it prints instead, from the page cache, the median time from
// spawn to each step of verify_corvane, which runs the verify as the program
// does (benchmarks/StartupSteps.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/StartupSteps.h"
#include "benchmarks/StepTimes.h"
#include "benchmarks/VerifyFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 7;
// From the disk, a verify of large files takes what reading them takes.
constexpr double ReadingTarget = 1.10;

// Every file of `folders` read at once, each by a `cat` of its own: how fast
// the disk gives them.
void readAll(const bench::VerifyFolders& folders) {
    std::vector<std::string> command{"sh", "-c", "for f; do cat -- \"$f\" >/dev/null & done; wait",
                                     "sh"};
    for (const fs::path& folder : {folders.shard, folders.game}) {
        for (const auto& file : fs::directory_iterator(folder)) {
            command.push_back(file.path().string());
        }
    }
    bench::runProgram(command);
}

// Our runs beside the reference's, in turns, the order changing every other
// run; with `fromDisk`, the caches are dropped before each run, and for large
// files the time the disk takes to give them all is measured too.
void compare(const bench::VerifyFolders& folders, const bench::VerifyWorkload& workload,
             bool fromDisk) {
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> reading;
    const auto timed = [&](std::vector<double>& times, const auto& run) {
        if (fromDisk) {
            bench::dropCaches();
        }
        times.push_back(bench::milliseconds(run));
    };
    const bool readsToo = fromDisk && workload.byPairs;
    const auto timeOurs = [&] { timed(ours, [&] { bench::commandLineVerify(folders); }); };
    const auto timeTheirs = [&] {
        timed(theirs, [&] { bench::referenceVerify(folders, workload); });
        if (readsToo) {
            timed(reading, [&] { readAll(folders); });
        }
    };
    // One unmeasured run each reads the programs and the files into the cache.
    bench::commandLineVerify(folders);
    bench::referenceVerify(folders, workload);
    bench::inTurns(Runs, timeOurs, timeTheirs);
    const std::string name =
        std::string("--verify") + (fromDisk ? " from disk, " : ", ") + workload.label + " vs ";
    bench::reportSpread(name + (workload.byPairs ? "cmp of each pair" : "diff -rq"), ours, theirs,
                        workload.target);
    if (readsToo) {
        bench::reportSpread(name + "reading all at once", ours, reading, ReadingTarget);
    }
}

// The steps of verify_corvane's runs over `folders`.
void printSteps(const bench::VerifyFolders& folders, const bench::VerifyWorkload& workload) {
    const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "verify_corvane";
    const fs::path errors = folders.data / "errors";
    const std::vector<std::string> verify{program.string(), "--data-dir", folders.data.string(),
                                          "--verify", "Bench"};
    // The first run reads the program into the cache.
    bench::runProgram(verify, bench::Output::Dropped);
    bench::StepTimes steps;
    for (int run = 0; run < Runs; ++run) {
        bench::runNotingSteps(steps, verify, errors, bench::Output::Dropped);
    }
    std::printf("  %s, milliseconds from spawn to each step, median of %d:\n", workload.label,
                Runs);
    steps.print("verify_corvane");
}

}  // namespace

int main(int argc, char** argv) {
    const bool steps = bench::stepsAsked(argc, argv);
    const fs::path base = bench::temporaryDirectory("corvane-verify-bench");
    const bool disk = !steps && bench::dropCaches();
    for (const bench::VerifyWorkload* workload : {&bench::SmallFiles, &bench::LargeFiles}) {
        const bench::VerifyFolders folders = bench::prepareVerify(base, *workload);
        if (steps) {
            printSteps(folders, *workload);
            continue;
        }
        compare(folders, *workload, false);
        if (disk) {
            compare(folders, *workload, true);
        } else {
            std::printf(
                "--verify from disk, %s: not measured, the caches cannot be dropped "
                "(root only)\n",
                workload->label);
        }
    }
    fs::remove_all(base);
    return 0;
}
