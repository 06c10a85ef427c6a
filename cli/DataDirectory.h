#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the program keeps its data files, and getting that directory ready:
// the data files are named after the current directory, so the program makes
// the data directory current before the main window exists.
namespace corvane::cli {

// What decides the data directory; a source that is not given is null.
struct DataDirectorySources {
    const char* option = nullptr;          // --data-dir
    const char* corvaneDataDir = nullptr;  // CORVANE_DATA_DIR
    const char* xdgDataHome = nullptr;     // XDG_DATA_HOME
    const char* home = nullptr;            // HOME
};

// The environment's values of the sources above, with `option` as given.
DataDirectorySources environmentSources(const char* option);

// The per-user data directory, `$XDG_DATA_HOME/corvane` or
// `~/.local/share/corvane` (a relative XDG_DATA_HOME is ignored, as the XDG
// rules say); nothing when neither is set.
std::optional<std::string> defaultDataDirectory(const DataDirectorySources& sources);

// The user's applications directory for desktop entries, chosen by the same
// rules: `$XDG_DATA_HOME/applications` or `~/.local/share/applications`.
std::optional<std::string> applicationsDirectory(const DataDirectorySources& sources);

// The data directory: the option, else CORVANE_DATA_DIR, else the per-user
// one; on Windows, as designed, the working directory in place of the
// per-user one (an empty result). Nothing when no directory can be told (no
// HOME).
std::optional<std::string> chooseDataDirectory(const DataDirectorySources& sources);

// Creates `directory` with its parents when missing and makes it current;
// an empty `directory` leaves the working directory. Returns the reason on
// failure.
std::optional<std::string> enterDataDirectory(const std::string& directory);

// The program the user runs: the command-line program, whose path it hands
// to the window program in CORVANE_PROGRAM_PATH, else the running file;
// empty when the system cannot tell.
std::string executablePath();

// The window program that the command-line program hands the window mode
// to: installed in ../lib/corvane beside the program's directory, else
// window/ in the build tree; on Windows corvane.exe beside it.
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

// Whether `directory` is the per-user default data directory: a desktop
// shortcut then needs no --data-dir.
bool isDefaultDataDirectory(const std::string& directory, const DataDirectorySources& sources);

}  // namespace corvane::cli
