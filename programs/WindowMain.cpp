// The window program, which the command-line program (CommandLineMain.cpp)
// hands the window mode to: the application object, the data directory made
// current, the main window, the state holder, then the message loop, which
// shows the main window. Closing the main window ends the loop and the
// program. Run on its own it also serves the modes of the command line
// (corvane.exe on Windows, which then writes to the console it was started
// from).
#include "cli/CommandLine.h"
#include "core/StateHolder.h"
#include "platform/Process.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"

int main(int argc, char** argv) {
    corvane::os::setUpProcess();
    const corvane::cli::CommandLine commandLine = corvane::cli::parseCommandLine(argc, argv);
    if (commandLine.mode != corvane::cli::Mode::Window) {
        corvane::os::useParentConsole();
        return corvane::cli::runCommandMode(commandLine, argc, argv);
    }
    corvane::CorvaneApplication application(argc, argv);
    if (const auto problem = corvane::cli::prepareDataDirectory(commandLine)) {
        corvane::showErrorMessage(QString::fromLocal8Bit(*problem));
        return 2;
    }
    corvane::TForm01 form01;
    corvane::TForm00 form00;
    form01.show();
    return application.exec();
}
