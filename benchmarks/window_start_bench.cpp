// Times the window's Start as the player sees it: from Enter in the shard
// chooser until the handler returns, every file copied and the gauge drawn at
// each percentage, against `cp -p -r` of the same files, taking turns. Meant
// for a real display (xvfb-run), where each step of the gauge is drawn.
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/CopyFixture.h"
#include "benchmarks/WindowBench.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr double TargetRatio = 1.10;
constexpr int Runs = 5;

std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

void compare(const fs::path& base, const char* label, int count, std::size_t size) {
    const fs::path source = base / "shard";
    const fs::path target = base / "game";
    const fs::path dataDir = base / "data";
    fs::create_directory(source);
    bench::writeFiles(source, count, size);
    bench::writeDataDirectory(dataDir, source, target);
    fs::create_directory(target);
    // The window takes the current directory for its data directory.
    fs::current_path(dataDir);

    TForm00 state;
    TForm01 window;
    ShardChooser* const chooser = bench::showWithBenchChosen(window, state);
    chooser->lineEdit()->setFocus();
    QApplication::processEvents();

    std::vector<double> ours;
    std::vector<double> theirs;
    const auto timeWindow = [&] {
        bench::resetTarget(target, dataDir);
        ours.push_back(
            bench::milliseconds([&] { QTest::keyClick(chooser->lineEdit(), Qt::Key_Return); }));
        if (filesIn(target) != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "the window's Start did not copy every file\n");
            std::exit(1);
        }
    };
    const auto timeCp = [&] {
        bench::resetTarget(target, dataDir);
        theirs.push_back(bench::milliseconds([&] { bench::cpCopy(source, target); }));
    };
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            timeWindow();
            timeCp();
        } else {
            timeCp();
            timeWindow();
        }
    }
    bench::reportSpread(std::string("window Start, ") + label + " vs cp -p -r", ours, theirs,
                        TargetRatio);
    fs::current_path(base);
    fs::remove_all(source);
    fs::remove_all(target);
    fs::remove_all(dataDir);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::windowBenchMain(argc, argv, "corvane-window-start-bench",
                                  [](const fs::path& base) {
                                      compare(base, "2,000 x 16 KiB", 2000, 16 << 10);
                                      compare(base, "4 x 256 MiB", 4, std::size_t(256) << 20);
                                  });
}
