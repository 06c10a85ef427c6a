/*
 * Picks the data directory from an ordered list of sources, then creates it and makes it current.
 * environmentSources gathers the candidates into one DataDirectorySources, and the choosing
 * functions read only that struct, not the environment. Both per-user paths are built on the base
 * that userDataHome finds. The two stages share a convention: an empty string tells
 * enterDataDirectory to stay in the working directory, while nothing from chooseDataDirectory
 * means that no source gave a directory.
 */
#include "platform/DataDirectory.h"

#include <filesystem>
#include <system_error>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane::os {

namespace fs = std::filesystem;

namespace {

// A variable set to an empty value counts as unset, so the choice falls through to the next
// source.
bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// Makes `directory` and the directories that lead to it, where missing.
OsResult makeDirectories(const std::string& directory) {
    // The search starts at 1 to skip a leading separator: "/a/b/c" gives "/a", then "/a/b", and
    // the last part is left to the final call.
    for (std::size_t end = directory.find_first_of("\\/", 1); end != std::string::npos;
         end = directory.find_first_of("\\/", end + 1)) {
        const std::string parent = directory.substr(0, end);
        if (!directoryExists(parent)) {
            makeDirectory(parent);  // a failure shows when the directory itself is made
        }
    }
    return makeDirectory(directory);
}

// The base of the per-user data directories: XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::optional<std::string> userDataHome(const DataDirectorySources& sources) {
    if (given(sources.xdgDataHome) && fs::path(*sources.xdgDataHome).is_absolute()) {
        return *sources.xdgDataHome;
    }
    if (given(sources.home)) {
        return path::withTrailingSeparator(*sources.home) + ".local/share";
    }
    return std::nullopt;
}

std::optional<std::string> inUserDataHome(const DataDirectorySources& sources, const char* name) {
    const auto base = userDataHome(sources);
    if (!base) {
        return std::nullopt;
    }
    // With only HOME=/home/u and the name "corvane", this gives /home/u/.local/share/corvane.
    return path::withTrailingSeparator(*base) + name;
}

}  // namespace

DataDirectorySources environmentSources(std::optional<std::string> option) {
    return {std::move(option), environmentValue("CORVANE_DATA_DIR"),
            environmentValue("XDG_DATA_HOME"), environmentValue("HOME")};
}

std::optional<std::string> defaultDataDirectory(const DataDirectorySources& sources) {
    return inUserDataHome(sources, "corvane");
}

std::optional<std::string> applicationsDirectory(const DataDirectorySources& sources) {
    return inUserDataHome(sources, "applications");
}

std::optional<std::string> chooseDataDirectory(const DataDirectorySources& sources) {
    if (given(sources.option)) {
        return *sources.option;
    }
    if (given(sources.corvaneDataDir)) {
        return *sources.corvaneDataDir;
    }
#ifdef _WIN32
    return std::string();  // the working directory, as designed
#else
    return defaultDataDirectory(sources);
#endif
}

std::optional<std::string> enterDataDirectory(const std::string& directory) {
    if (directory.empty()) {
        return std::nullopt;
    }
    if (const OsResult made = makeDirectories(directory); !made) {
        return "Cannot create the data directory \"" + directory + "\": " + made.reason;
    }
    if (!setCurrentDirectory(directory)) {
        return "Cannot change to the data directory \"" + directory + "\"";
    }
    return std::nullopt;
}

bool isDefaultDataDirectory(const std::string& directory, const DataDirectorySources& sources) {
    const auto standard = defaultDataDirectory(sources);
    if (!standard) {
        return false;
    }
    std::error_code error;
    // Appending "." lets a path with a trailing separator equal one without, and turns an empty
    // directory into the current one. weakly_canonical also accepts paths that do not exist yet.
    // `error` is tested after each call because the second overwrites it.
    const fs::path given = fs::weakly_canonical(fs::path(directory) / ".", error);
    return !error && given == fs::weakly_canonical(fs::path(*standard) / ".", error) && !error;
}

}  // namespace corvane::os
