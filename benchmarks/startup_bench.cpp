// Times Corvane's start, from starting the process until the main window has
// finished its first activation with a 1,000-shard list, against a bare Qt
// program that shows one empty window. Both run as real processes on the
// offscreen platform, taking turns, from a directory with the shard list and
// an empty configuration file (so that no first-run dialog opens).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/Process.h"
#include "benchmarks/ShardListWriter.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 11;
constexpr double TargetRatio = 1.5;

double runMilliseconds(const fs::path& program) {
    return bench::milliseconds([&] { bench::runProgram({program.string()}); });
}

}  // namespace

int main() {
    const fs::path programs = fs::canonical("/proc/self/exe").parent_path();
    const fs::path corvane = programs / "startup_corvane";
    const fs::path bare = programs / "startup_bare";

    const fs::path dir = bench::temporaryDirectory("corvane-startup-bench");
    bench::writeShardList((dir / corvane::ShardListFileName).string(), 1000);
    std::ofstream(dir / corvane::ConfigFileName).close();
    fs::current_path(dir);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // One unmeasured run each loads the libraries into the page cache.
    runMilliseconds(corvane);
    runMilliseconds(bare);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            ours.push_back(runMilliseconds(corvane));
            theirs.push_back(runMilliseconds(bare));
        } else {
            theirs.push_back(runMilliseconds(bare));
            ours.push_back(runMilliseconds(corvane));
        }
    }
    bench::reportLine(
        "start, 1,000 shards vs bare Qt window (median of " + std::to_string(Runs) + ")",
        bench::median(ours), bench::median(theirs), TargetRatio);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
