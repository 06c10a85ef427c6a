// Times loading a large shard list into the registry and the main window's
// sorted chooser, at two sizes, to show that the cost grows linearly.
#include <QApplication>
#include <filesystem>

#include "benchmarks/BenchReport.h"
#include "benchmarks/ShardListWriter.h"
#include "core/StateHolder.h"
#include "ui/MainWindow.h"

namespace {

using namespace corvane;

constexpr double BudgetFor10000 = 100;  // ms
// Linear growth doubles the time; the sort's n log n and noise stay below this.
constexpr double LinearGrowthLimit = 2.3;

double loadMilliseconds(const std::string& baseDir) {
    TForm01 window;
    TForm00 state;
    state.BaseDir = baseDir;
    return bench::milliseconds([&] { window.BBLoadShardsClick(); });
}

// The median of seven loads of each size, taking turns so that both see the
// same load on the machine.
std::pair<double, double> medianLoads(const std::string& smallDir, const std::string& largeDir) {
    std::vector<double> small;
    std::vector<double> large;
    for (int run = 0; run < 7; ++run) {
        small.push_back(loadMilliseconds(smallDir));
        large.push_back(loadMilliseconds(largeDir));
    }
    return {bench::median(small), bench::median(large)};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "corvane-shard-list-bench";
    const std::string smallDir = (dir / "10000").string() + "/";
    const std::string largeDir = (dir / "20000").string() + "/";
    std::filesystem::create_directories(smallDir);
    std::filesystem::create_directories(largeDir);
    bench::writeShardList(smallDir + std::string(ShardListFileName), 10000);
    bench::writeShardList(largeDir + std::string(ShardListFileName), 20000);

    const auto [small, large] = medianLoads(smallDir, largeDir);
    bench::reportLine("load 10,000 shards vs 100 ms budget (median of 7)", small, BudgetFor10000,
                      1.0);
    bench::reportLine("load 20,000 vs 10,000 shards (linear: 2)", large, small, LinearGrowthLimit);
    std::filesystem::remove_all(dir);
    return 0;
}
