#pragma once

#include <string>

// Process-wide set-up that the program makes once, before anything else, and
// what the process knows of itself.
namespace corvane::os {

// Lets a write past the file-size limit fail with an error that the program
// reports, instead of the signal that would end the program (POSIX: SIGXFSZ
// is ignored; programs that the launcher starts get its default back).
void setUpProcess();

// The program the user runs: its full path, empty when the system cannot
// tell. On POSIX the command-line program hands its own path to the window
// program in CORVANE_PROGRAM_PATH, so that both name the same program.
std::string executablePath();

}  // namespace corvane::os
