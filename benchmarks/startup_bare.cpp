// The reference for startup_bench: a bare Qt program that shows one empty
// window and ends once it is shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "benchmarks/StartupSteps.h"

int main(int argc, char** argv) {
    bench::startupStep("main");
    int status = 0;
    {
        QApplication application(argc, argv);
        bench::startupStep("application");
        QWidget window;
        window.show();
        bench::startupStep("shown");
        QTimer::singleShot(0, &application, &QApplication::quit);
        status = application.exec();
        bench::startupStep("loop-ended");
    }
    bench::startupStep("torn-down");
    return status;
}
