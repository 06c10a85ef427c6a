#pragma once

#include <optional>
#include <string>

// Where the program keeps its data files, and getting that directory ready:
// the data files are named after the current directory, so the program makes
// the data directory current before the main window exists. The command line
// and the window both use it, and desktop shortcuts name it.
namespace corvane::os {

// What decides the data directory; a source that is not given is nothing.
struct DataDirectorySources {
    std::optional<std::string> option;          // --data-dir
    std::optional<std::string> corvaneDataDir;  // CORVANE_DATA_DIR
    std::optional<std::string> xdgDataHome;     // XDG_DATA_HOME
    std::optional<std::string> home;            // HOME
};

// The environment's values of the sources above, with `option` as given.
DataDirectorySources environmentSources(std::optional<std::string> option);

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

// Whether `directory` is the per-user default data directory: a desktop
// shortcut then needs no --data-dir.
bool isDefaultDataDirectory(const std::string& directory, const DataDirectorySources& sources);

}  // namespace corvane::os
