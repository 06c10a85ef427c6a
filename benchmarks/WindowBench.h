// What the window benchmarks share: the main window on the current data
// directory with the shard "Bench" chosen, and their main.
#pragma once

#include <QApplication>
#include <filesystem>
#include <functional>

#include "benchmarks/BenchReport.h"
#include "core/StateHolder.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace bench {

// Shows `window` on the data directory that is current and waits for its
// first activation, which `state` tells; then chooses the shard "Bench" and
// returns the chooser.
inline corvane::ShardChooser* showWithBenchChosen(corvane::TForm01& window,
                                                  const corvane::TForm00& state) {
    window.show();
    while (state.BaseDir.empty()) {
        QApplication::processEvents();
    }
    auto* chooser = window.findChild<corvane::ShardChooser*>("CBShardNames");
    chooser->selectIndex(chooser->findText(QStringLiteral("Bench")));
    return chooser;
}

// A window benchmark's main: the application object, on the offscreen
// platform unless QT_QPA_PLATFORM names another, and `run` given a new
// temporary directory named after `prefix`, removed afterwards.
inline int windowBenchMain(int argc, char** argv, const char* prefix,
                           const std::function<void(const std::filesystem::path&)>& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::filesystem::path base = temporaryDirectory(prefix);
    run(base);
    std::filesystem::remove_all(base);
    return 0;
}

}  // namespace bench
