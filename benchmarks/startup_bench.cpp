// Times Corvane's start, from starting the process until the main window has
// finished its first activation with a 1,000-shard list, against a bare Qt
// program that shows one empty window. Both run as real processes on the
// offscreen platform, taking turns, from a directory with the shard list and
// an empty configuration file (so that no first-run dialog opens).
//
// With --steps it also prints, for each program, the median time from its
// spawn to each step of its start and to its end (benchmarks/StartupSteps.h).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/Process.h"
#include "benchmarks/ShardListWriter.h"
#include "benchmarks/StartupSteps.h"
#include "benchmarks/StepTimes.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 21;
constexpr double TargetRatio = 1.3;

struct Program {
    fs::path path;
    std::vector<double> totals;
    bench::StepTimes steps;
};

// One run of `program`, timed from its spawn to its end; with `errors`, its
// steps are noted too.
void run(Program& program, const fs::path* errors) {
    if (errors == nullptr) {
        program.totals.push_back(
            bench::milliseconds([&] { bench::runProgram({program.path.string()}); }));
        return;
    }
    program.totals.push_back(
        bench::runNotingSteps(program.steps, {program.path.string()}, *errors));
}

}  // namespace

int main(int argc, char** argv) {
    const bool steps = bench::stepsAsked(argc, argv);
    const fs::path programs = fs::canonical("/proc/self/exe").parent_path();
    Program corvane{programs / "startup_corvane", {}, {}};
    Program bare{programs / "startup_bare", {}, {}};

    const fs::path dir = bench::temporaryDirectory("corvane-startup-bench");
    bench::writeShardList((dir / corvane::ShardListFileName).string(), 1000);
    std::ofstream(dir / corvane::ConfigFileName).close();
    fs::current_path(dir);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path errors = dir / "errors";
    const fs::path* stepsFile = steps ? &errors : nullptr;

    // One unmeasured run each loads the libraries into the page cache.
    run(corvane, nullptr);
    run(bare, nullptr);
    corvane.totals.clear();
    bare.totals.clear();
    for (int i = 0; i < Runs; ++i) {
        Program& first = i % 2 == 0 ? corvane : bare;
        Program& second = i % 2 == 0 ? bare : corvane;
        run(first, stepsFile);
        run(second, stepsFile);
    }
    bench::reportSpread("start, 1,000 shards vs bare Qt window", corvane.totals, bare.totals,
                        TargetRatio);
    if (steps) {
        std::printf("  milliseconds from spawn to each step, median of %d:\n", Runs);
        corvane.steps.print("startup_corvane");
        bare.steps.print("startup_bare");
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
