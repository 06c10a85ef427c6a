// Times loading a large shard list into the registry and the main window's
// sorted chooser, at two sizes, to show that the cost grows linearly.
#include <QApplication>
#include <filesystem>

#include "app/Corvane00.h"
#include "bench/BenchReport.h"
#include "bench/ShardListWriter.h"
#include "ui/Corvane01.h"

namespace {

using namespace corvane;

constexpr double BudgetFor10000 = 100;  // ms
// Growth "close to linear": the sort's n log n and noise stay below this.
constexpr double LinearGrowthLimit = 2.3;

double loadMilliseconds(const std::string& baseDir) {
    TForm01 window;
    TForm00 state;
    state.BaseDir = baseDir;
    return bench::milliseconds([&] { window.BBLoadShardsClick(); });
}

// The median of five loads of a `count`-shard list.
double medianLoad(const std::string& baseDir, int count) {
    bench::writeShardList(baseDir + std::string(ShardListFileName), count);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        runs.push_back(loadMilliseconds(baseDir));
    }
    return bench::median(runs);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "corvane-shard-list-bench";
    std::filesystem::create_directories(dir);
    const std::string baseDir = dir.string() + "/";

    const double small = medianLoad(baseDir, 10000);
    const double large = medianLoad(baseDir, 20000);
    bench::reportLine("load 10,000 shards vs 100 ms budget", small, BudgetFor10000, 1.0);
    bench::reportLine("load 20,000 vs 10,000 shards (linear: 2)", large, small,
                      LinearGrowthLimit);
    std::filesystem::remove_all(dir);
    return 0;
}
