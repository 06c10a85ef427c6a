// Times the picker opening in files mode on a directory of 20,000 files: from
// showing it until its activation has filled the file list and the selected
// list and the event loop has laid the lists out.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/Corvane00.h"
#include "bench/BenchReport.h"
#include "ui/Corvane03.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr int Files = 20000;
constexpr double Budget = 200;  // ms

// Empty files with names in random order, so that the listing sorts.
void writeFiles(const fs::path& dir) {
    std::mt19937 random(Files);
    for (int i = 0; i < Files; ++i) {
        std::ofstream(dir / ("art" + std::to_string(random() % 100000) + "_" + std::to_string(i) +
                             ".mul"));
    }
}

double openMilliseconds(const std::string& dir) {
    Form00->Setup.PickDir = dir;
    Form00->Setup.PickDirOnly = false;
    Form00->Setup.PickAllFiles = true;
    TForm03 picker;
    QEventLoop loop;
    const auto start = std::chrono::steady_clock::now();
    picker.open();
    double activated = 0;
    double idle = 0;
    // Showing has queued the activation, so this runs right after it.
    QTimer::singleShot(0, &picker, [&] {
        activated = bench::millisecondsSince(start);
        QTimer::singleShot(0, &picker, [&] {
            idle = bench::millisecondsSince(start);
            picker.reject();
            loop.quit();
        });
    });
    loop.exec();
    std::fprintf(stderr, "activated %.1f idle %.1f\n", activated, idle);
    return idle;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    TForm00 state;
    std::string pattern = (fs::temp_directory_path() / "corvane-picker-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    writeFiles(dir);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        runs.push_back(openMilliseconds(dir.string()));
    }
    bench::reportLine("picker, 20,000 files vs 200 ms budget (median of 5)", bench::median(runs),
                      Budget, 1.0);
    fs::remove_all(dir);
    return 0;
}
