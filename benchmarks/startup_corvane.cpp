// Corvane's start exactly as programs/WindowMain.cpp does it, in the current
// directory as the data directory, ending as soon as the main window's first
// activation has run: startup_bench times this program.
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>

#include "benchmarks/StartupSteps.h"
#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "ui/Application.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/SingleWindow.h"
#include "ui/WindowPreload.h"

int main(int argc, char** argv) {
    bench::startupStep("main");
    int status = 0;
    {
        corvane::FontWarmUp fonts;
        corvane::CorvaneApplication application(argc, argv);
        const auto fontsRead = qScopeGuard([&fonts] { fonts.finish(); });
        bench::startupStep("application");
        corvane::SingleWindow single(corvane::os::currentDirectory());
        if (single.role() != corvane::SingleWindow::Role::First) {
            std::fprintf(stderr, "another window holds this directory\n");
            return 1;
        }
        corvane::startWindowPreload(corvane::os::currentDirectory(), fonts);
        corvane::TForm01 form01(fonts);
        corvane::TForm00 form00;
        bench::startupStep("windows-built");
        single.serve([&form01] { corvane::bringForward(&form01); },
                     [&form01] { form01.takeInShardListSoon(); });
        form01.show();
        bench::startupStep("shown");
        // Showing has queued the activation, so this runs right after it.
        QTimer::singleShot(0, &application, [&] {
            if (form00.BaseDir.empty()) {
                std::fprintf(stderr, "the main window was not activated\n");
                application.exit(1);
                return;
            }
            application.quit();
        });
        status = application.exec();
        bench::startupStep("loop-ended");
    }
    bench::startupStep("torn-down");
    return status;
}
