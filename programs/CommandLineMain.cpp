// Program start. The command line decides the mode. The modes that need no
// window run here, without any display and without loading the window
// toolkit, so that they start as fast as a small tool. The window mode goes
// to the window program, started in this process's place with the same
// arguments, and so does the list, whose order is the toolkit's collation.
// On Windows this is the console companion corvane.com, and the window
// program corvane.exe beside it; the list runs here, as the companion is
// what the console waits for.
#include <cstdlib>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/CommandModes.h"
#include "cli/InstalledFiles.h"
#include "platform/Process.h"
#ifdef _WIN32
#include "cli/ListCommand.h"
#endif

int main(int argc, char** argv) {
    corvane::os::setUpProcess();  // stays in force in the window program
    corvane::os::ProgramArguments arguments(argc, argv);
    const corvane::cli::CommandLine commandLine =
        corvane::cli::parseCommandLine(arguments.argc(), arguments.argv());
#ifdef _WIN32
    if (commandLine.mode != corvane::cli::Mode::Window) {
        return corvane::cli::runCommandMode(commandLine);
    }
#else
    if (commandLine.mode != corvane::cli::Mode::Window &&
        commandLine.mode != corvane::cli::Mode::List) {
        return corvane::cli::runToolkitFreeMode(commandLine);
    }
    // The window program lives apart (lib/corvane/); its shortcuts and help
    // texts belong to this program. On Windows both share one folder.
    ::setenv("CORVANE_PROGRAM_PATH", corvane::os::executablePath().c_str(), 1);
#endif
    const std::string window = corvane::cli::windowProgramPath();
    if (const auto started = corvane::os::handOver(window, arguments.argv()); !started) {
        std::cerr << "corvane: cannot start the window program \"" << window
                  << "\": " << started.reason << '\n';
        return 2;
    }
    return 0;
}
