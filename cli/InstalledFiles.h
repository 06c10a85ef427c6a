#pragma once

#include <string>
#include <vector>

// The files that come with the program: the window program that the
// command-line program hands the window mode to, and the help texts that the
// data directory gets.
namespace corvane::cli {

// The window program: installed in ../lib/corvane beside the program's
// directory, else window/ in the build tree; on Windows corvane.exe beside
// the console companion.
std::string windowProgramPath();

// Where the installed help texts are: the program's shared data beside its
// installation (../share/corvane from the program's directory; on Windows
// the program's directory), then, for a program run from its build tree,
// the source tree's data directory.
std::vector<std::string> helpTextSources();

// The names of the help texts that the program ships.
extern const std::vector<std::string> HelpFileNames;

// Copies each help text that the current directory does not hold from the
// first of `sourceDirectories` that has it. A copy already there, even one
// the user edited, is never replaced. Returns the reasons of copies that
// failed.
std::vector<std::string> installMissingHelpTexts(const std::vector<std::string>& sourceDirectories);

}  // namespace corvane::cli
