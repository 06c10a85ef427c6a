// Program start. The command line decides the mode. The modes that need no
// window run here, without any display and without loading the window
// toolkit, so that they start as fast as a small tool. The window mode goes
// to the window program, started in this process's place with the same
// arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/InstalledFiles.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
    corvane::os::setUpProcess();  // stays in force in the window program
    const corvane::cli::CommandLine commandLine = corvane::cli::parseCommandLine(argc, argv);
    if (commandLine.mode != corvane::cli::Mode::Window) {
        return corvane::cli::runCommandMode(commandLine);
    }
    // The window program's shortcuts and help texts belong to this program.
    ::setenv("CORVANE_PROGRAM_PATH", corvane::os::executablePath().c_str(), 1);
    const std::string window = corvane::cli::windowProgramPath();
    ::execv(window.c_str(), argv);
    std::cerr << "corvane: cannot start the window program \"" << window
              << "\": " << std::strerror(errno) << '\n';
    return 2;
}
