// Times the picker opening in files mode, all files, on a directory of 20,000
// files: its activation lists the directory and fills both the file list and
// the selected list.
#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "benchmarks/BenchReport.h"
#include "core/StateHolder.h"
#include "ui/DirectoryPicker.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr int Files = 20000;
constexpr double Budget = 200;  // ms

// Empty files with names in random order, so that the listing sorts.
void writeFiles(const fs::path& dir) {
    std::mt19937 random(Files);
    for (int i = 0; i < Files; ++i) {
        std::ofstream(
            dir / ("art" + std::to_string(random() % 100000) + "_" + std::to_string(i) + ".mul"));
    }
}

// From showing the picker until its activation has filled both lists and the
// lists are laid out (which the event loop would do next).
double openMilliseconds(const std::string& dir) {
    Form00->Setup.PickDir = dir;
    Form00->Setup.PickDirOnly = false;
    Form00->Setup.PickAllFiles = true;
    TForm03 picker;
    QEventLoop loop;
    double elapsed = 0;
    const auto start = std::chrono::steady_clock::now();
    picker.open();
    // Showing has queued the activation, so this runs right after it.
    QTimer::singleShot(0, &picker, [&] {
        for (QListWidget* list : picker.findChildren<QListWidget*>()) {
            list->doItemsLayout();
        }
        elapsed = bench::millisecondsSince(start);
        if (picker.findChild<QListWidget*>("FLBFilesInDir")->count() != Files) {
            std::fprintf(stderr, "the picker did not list the directory\n");
            std::exit(1);
        }
        picker.reject();
        loop.quit();
    });
    loop.exec();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    TForm00 state;
    const fs::path dir = bench::temporaryDirectory("corvane-picker-bench");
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
