// Times the window's verify as the player sees it: from the File menu's
// item until the report shows, through the progress box, every file
// compared, against `corvane --verify` of the same shard as a whole process,
// taking turns. Meant for a real display (xvfb-run), where the progress box
// is drawn.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/VerifyFixture.h"
#include "benchmarks/WindowBench.h"
#include "ui/MainWindow.h"
#include "ui/VerifyBoxes.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr double TargetRatio = 1.20;
constexpr int Runs = 7;

// Notes when the verify's report shows, and closes it.
class ReportWatch : public QObject {
public:
    std::optional<std::chrono::steady_clock::time_point> shown;
    bool allRight = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown) {
            if (auto* box = qobject_cast<VerifyReportBox*>(watched)) {
                shown = std::chrono::steady_clock::now();
                allRight = box->findChild<QWidget*>("MVerifyFindings") == nullptr;
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

void compare(const fs::path& base, const bench::VerifyWorkload& workload) {
    const bench::VerifyFolders folders = bench::prepareVerify(base, workload);
    // The window takes the current directory for its data directory.
    fs::current_path(folders.data);
    TForm00 state;
    TForm01 window;
    bench::showWithBenchChosen(window, state);
    auto* verify = window.findChild<QAction*>("VerifyGameFiles1");
    ReportWatch watch;
    qApp->installEventFilter(&watch);

    std::vector<double> ours;
    std::vector<double> theirs;
    const auto timeWindow = [&] {
        watch.shown.reset();
        const auto start = std::chrono::steady_clock::now();
        verify->trigger();
        if (!watch.shown || !watch.allRight) {
            std::fprintf(stderr,
                         "the window's verify did not find every file as the shard has it\n");
            std::exit(1);
        }
        ours.push_back(std::chrono::duration<double, std::milli>(*watch.shown - start).count());
    };
    const auto timeCommandLine = [&] {
        theirs.push_back(bench::milliseconds([&] { bench::commandLineVerify(folders); }));
    };
    timeWindow();  // the first shows the boxes for the first time
    ours.clear();
    bench::inTurns(Runs, timeWindow, timeCommandLine);
    qApp->removeEventFilter(&watch);
    bench::reportSpread(std::string("window verify, ") + workload.label + " vs --verify", ours,
                        theirs, TargetRatio);
    fs::current_path(base);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::windowBenchMain(argc, argv, "corvane-window-verify-bench",
                                  [](const fs::path& base) {
                                      compare(base, bench::SmallFiles);
                                      compare(base, bench::LargeFiles);
                                  });
}
