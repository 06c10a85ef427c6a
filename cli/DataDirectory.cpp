/*
 * Finds the directories the program works with and gets the data directory ready. The intended
 * order is to gather the sources, choose a directory from them, enter it and then install the help
 * texts, which are written under bare names and so land in whatever directory is current. The
 * paths of the window program and of the shipped texts are worked out from executablePath.
 * Expected failures come back as texts or empty results, and nothing is printed.
 */
#include "cli/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Copy.h"
#include "platform/Os.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane::cli {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as not set, so the next source gets its turn.
bool given(const char* value) {
    return value != nullptr && *value != '\0';
}

// The base of the per-user data directories: XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::optional<std::string> userDataHome(const DataDirectorySources& sources) {
    // With XDG_DATA_HOME=data and HOME=/home/u the relative value is passed over and the result is
    // /home/u/.local/share.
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

const std::vector<std::string> HelpFileNames = {"enhelp.txt", "ithelp.txt"};

// The pointers are borrowed from the caller and the environment: use the result before either
// changes.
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
    // A directory that exists already is no error. A relative path is resolved against the current
    // directory, so entering "data" twice would end in data/data.
    fs::create_directories(directory, error);
    if (error) {
        return "Cannot create the data directory \"" + directory + "\": " + error.message();
    }
    if (!os::setCurrentDirectory(directory)) {
        return "Cannot change to the data directory \"" + directory + "\"";
    }
    return std::nullopt;
}

std::vector<std::string> installMissingHelpTexts(
    const std::vector<std::string>& sourceDirectories) {
    std::vector<std::string> failures;
    for (const std::string& name : HelpFileNames) {
        std::error_code error;
        // The link itself is looked at, not its target, so even a dangling link counts as the
        // user's copy and is left alone.
        if (fs::exists(fs::symlink_status(name, error))) {
            continue;  // the user's copy, edited or not
        }
        for (const std::string& directory : sourceDirectories) {
            const std::string source = path::withTrailingSeparator(directory) + name;
            if (!fs::is_regular_file(source, error)) {
                continue;
            }
            // The first directory that has the text settles it: a failed copy is recorded and no
            // later directory is tried. A text found in none of them adds no failure.
            if (const auto copied = os::copyFile(source, name); !copied) {
                failures.push_back("Cannot copy \"" + source + "\": " + copied.reason);
            }
            break;
        }
    }
    return failures;
}

std::string executablePath() {
    if (const char* front = std::getenv("CORVANE_PROGRAM_PATH"); given(front)) {
        return front;
    }
    return os::programFile();
}

std::string windowProgramPath() {
    const fs::path directory = fs::path(executablePath()).parent_path();
#ifdef _WIN32
    return (directory / "corvane.exe").string();  // beside the console companion
#else
    // For /usr/bin/corvane this is /usr/lib/corvane/corvane. If it is absent or cannot be
    // examined, the build tree's path is returned without a check that it exists.
    const fs::path installed = directory.parent_path() / "lib" / "corvane" / "corvane";
    std::error_code error;
    return fs::exists(installed, error) ? installed.string()
                                        : (directory / "window" / "corvane").string();
#endif
}

std::vector<std::string> helpTextSources() {
    std::vector<std::string> sources;
    if (const std::string self = executablePath(); !self.empty()) {
        const fs::path directory = fs::path(self).parent_path();
#ifdef _WIN32
        sources.push_back(directory.string());  // shipped beside the program
#else
        // /usr/bin/corvane gives /usr/share/corvane.
        sources.push_back((directory.parent_path() / "share" / "corvane").string());
#endif
    }
    // Comes last, so installed texts win over those of the source tree.
    sources.emplace_back(CORVANE_SOURCE_DATA_DIR);
    return sources;
}

bool isDefaultDataDirectory(const std::string& directory, const DataDirectorySources& sources) {
    const auto standard = defaultDataDirectory(sources);
    if (!standard) {
        return false;
    }
    std::error_code error;
    // Adding "." makes /a/b and /a/b/ compare equal, and lets an empty directory stand for the
    // current one. The weak form also accepts a path whose last parts do not exist yet.
    const fs::path given = fs::weakly_canonical(fs::path(directory) / ".", error);
    // error is read once after each call. A failed call returns an empty path, so two failures
    // would otherwise compare as equal.
    return !error && given == fs::weakly_canonical(fs::path(*standard) / ".", error) && !error;
}

}  // namespace corvane::cli
