#pragma once

#include <string>

// Where the files installed with the program are, seen from the folder that
// holds the running program: each system lays an installation out its own
// way.
namespace corvane::os {

// The window program that the command-line program hands the window mode
// to. POSIX: ../lib/corvane/corvane when installed, else window/corvane in
// the build tree. Windows: corvane.exe beside the console companion.
std::string windowProgramIn(const std::string& programDirectory);

// Where an installation keeps the program's shared data (the help texts).
// POSIX: ../share/corvane. Windows: the program's own folder.
std::string installedDataDirectory(const std::string& programDirectory);

}  // namespace corvane::os
