#include "platform/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Directories.h"
#include "platform/PathRules.h"

namespace corvane::os {

namespace fs = std::filesystem;

namespace {

bool given(const char* value) {
    return value != nullptr && *value != '\0';
}

// The base of the per-user data directories: XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::optional<std::string> userDataHome(const DataDirectorySources& sources) {
    if (given(sources.xdgDataHome) && fs::path(sources.xdgDataHome).is_absolute()) {
        return std::string(sources.xdgDataHome);
    }
    if (given(sources.home)) {
        return path::withTrailingSeparator(sources.home) + ".local/share";
    }
    return std::nullopt;
}

std::optional<std::string> inUserDataHome(const DataDirectorySources& sources, const char* name) {
    const auto base = userDataHome(sources);
    if (!base) {
        return std::nullopt;
    }
    return path::withTrailingSeparator(*base) + name;
}

}  // namespace

DataDirectorySources environmentSources(const char* option) {
    return {option, std::getenv("CORVANE_DATA_DIR"), std::getenv("XDG_DATA_HOME"),
            std::getenv("HOME")};
}

std::optional<std::string> defaultDataDirectory(const DataDirectorySources& sources) {
    return inUserDataHome(sources, "corvane");
}

std::optional<std::string> applicationsDirectory(const DataDirectorySources& sources) {
    return inUserDataHome(sources, "applications");
}

std::optional<std::string> chooseDataDirectory(const DataDirectorySources& sources) {
    if (given(sources.option)) {
        return std::string(sources.option);
    }
    if (given(sources.corvaneDataDir)) {
        return std::string(sources.corvaneDataDir);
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
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        return "Cannot create the data directory \"" + directory + "\": " + error.message();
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
    const fs::path given = fs::weakly_canonical(fs::path(directory) / ".", error);
    return !error && given == fs::weakly_canonical(fs::path(*standard) / ".", error) && !error;
}

}  // namespace corvane::os
