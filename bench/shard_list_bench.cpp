// Times loading a large shard list into the registry and the main window's
// sorted chooser, at two sizes, to show that the cost grows linearly.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/Corvane00.h"
#include "storage/ShardListFile.h"
#include "ui/Corvane01.h"

namespace {

using namespace corvane;

// `count` shards of ten lines each, in random name order.
void writeList(const std::string& path, int count) {
    // Seeded with the count, so a given size yields the same list on every run.
    std::mt19937 random(count);
    ShardRegistry registry;
    for (int i = 0; i < count; ++i) {
        // The random number scatters the sort order, and the trailing index keeps names distinct
        // when two random numbers are equal.
        ShardType shard{"Shard " + std::to_string(random() % 1000000) + " " + std::to_string(i),
                        "client.exe", i % 2 == 0, "/srv/shards/" + std::to_string(i) + "/", {}};
        for (int f = 0; f < 5; ++f) {
            shard.Files.push_back("/srv/files/" + std::to_string(i) + "/file" + std::to_string(f));
        }
        registry.append(std::move(shard));
    }
    saveShardList(path, registry);
}

// The window and state are new for each call and built before the clock starts, so only the load
// is timed.
double loadMilliseconds(const std::string& baseDir) {
    TForm01 window;
    TForm00 state;
    state.BaseDir = baseDir;
    const auto start = std::chrono::steady_clock::now();
    window.BBLoadShardsClick();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, which reads the variable. A platform set by
    // the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "corvane-shard-list-bench";
    std::filesystem::create_directories(dir);
    const std::string baseDir = dir.string() + "/";

    double best[2] = {};
    const int sizes[2] = {10000, 20000};
    for (int s = 0; s < 2; ++s) {
        writeList(baseDir + std::string(ShardListFileName), sizes[s]);
        // Larger than any real run, so the first time measured replaces it. The minimum of five is
        // the run least disturbed by other work.
        best[s] = 1e9;
        for (int run = 0; run < 5; ++run) {
            best[s] = std::min(best[s], loadMilliseconds(baseDir));
        }
        std::printf("load %5d shards (%6d lines): %7.1f ms (best of 5)\n", sizes[s],
                    sizes[s] * 10 + 1, best[s]);
    }
    // 50 ms and 100 ms would give 2.00, while quadratic cost would come near 4.00.
    std::printf("20000 / 10000 ratio: %.2f (linear: 2.00)\n", best[1] / best[0]);
    std::filesystem::remove_all(dir);
    return 0;
}
