// The window program, which the command-line program (CommandLineMain.cpp)
// hands the window mode to: the application object, the data directory made
// current, the main window, the state holder, then the message loop, which
// shows the main window. Closing the main window ends the loop and the
// program. A second start on the same data directory hands over to the
// window open there. Run on its own it also serves the modes of the command
// line (corvane.exe on Windows, which then writes to the console it was
// started from).
#include <QScopeGuard>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CommandModes.h"
#include "cli/ListCommand.h"
#include "core/OwnTexts.h"
#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/Process.h"
#include "storage/ShardListFile.h"
#include "ui/Application.h"
#include "ui/FontWarmUp.h"
#include "ui/LocalText.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/SingleWindow.h"
#include "ui/WindowPreload.h"

int main(int argc, char** argv) {
    corvane::os::setUpProcess();
    corvane::os::ProgramArguments arguments(argc, argv);
    corvane::cli::CommandLine commandLine =
        corvane::cli::parseCommandLine(arguments.argc(), arguments.argv());
    if (commandLine.mode != corvane::cli::Mode::Window) {
        corvane::os::useParentConsole();
        return corvane::cli::runCommandMode(commandLine);
    }
    // The application object sees the toolkit's own options only, so that it
    // never takes a value of the program's options (a data directory named
    // "-reverse") for one of them.
    std::vector<char*> toolkitArgv{argv[0]};
    for (std::string& argument : commandLine.toolkitArguments) {
        toolkitArgv.push_back(argument.data());
    }
    int toolkitArgc = int(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);
    corvane::FontWarmUp fonts;
    corvane::CorvaneApplication application(toolkitArgc, toolkitArgv.data());
    // The application's end frees the fonts' configuration, which must be
    // read by then however the program ends.
    const auto fontsRead = qScopeGuard([&fonts] { fonts.finish(); });
    // Every text waits for the fonts' configuration.
    const auto refuse = [&fonts](const std::string& message) {
        fonts.waitForFonts();
        corvane::showErrorMessage(corvane::toQString(message));
        return 2;
    };
    if (const auto problem = corvane::cli::prepareDataDirectory(commandLine)) {
        return refuse(*problem);
    }
    // A second window on the same data directory brings the first forward.
    corvane::SingleWindow single(corvane::os::currentDirectory());
    switch (single.role()) {
        case corvane::SingleWindow::Role::First:
            break;
        case corvane::SingleWindow::Role::HandedOver:
            return 0;
        case corvane::SingleWindow::Role::Unanswered:
            return refuse(
                corvane::formatText(corvane::EnglishOwnTexts[corvane::OwnText::WindowElsewhere],
                                    {corvane::os::currentDirectory()}));
    }
    // Read ahead beside the windows' build: after the fonts' configuration
    // on its thread, else on a thread of its own.
    corvane::startWindowPreload(corvane::os::currentDirectory(), fonts);
    corvane::TForm01 form01(fonts);
    corvane::TForm00 form00;
    single.serve([&form01] { corvane::bringForward(&form01); },
                 [&form01] { form01.takeInShardListSoon(); });
    form01.show();
    return application.exec();
}
