/*
 * Finds the files that ship with the program, starting from the directory of the running
 * executable, and fills in the help texts that the current directory lacks. The order of the
 * source directories matters, because the first one holding a text supplies it.
 */
#include "cli/InstalledFiles.h"

#include "platform/Copy.h"
#include "platform/Directories.h"
#include "platform/FileStatus.h"
#include "platform/Installation.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane::cli {

const std::vector<std::string> HelpFileNames = {"enhelp.txt", "ithelp.txt"};

std::string windowProgramPath() {
    return os::windowProgramIn(path::directoryOf(os::executablePath()));
}

std::vector<std::string> helpTextSources() {
    std::vector<std::string> sources;
    // Without a known executable path there is no installation to look beside, and the source
    // tree's directory is the sole candidate.
    if (const std::string self = os::executablePath(); !self.empty()) {
        sources.push_back(os::installedDataDirectory(path::directoryOf(self)));
    }
    sources.emplace_back(CORVANE_SOURCE_DATA_DIR);
    return sources;
}

std::vector<std::string> installMissingHelpTexts(
    const std::vector<std::string>& sourceDirectories) {
    std::vector<std::string> failures;
    for (const std::string& name : HelpFileNames) {
        if (os::entryExists(name)) {
            continue;  // the user's copy, edited or not
        }
        for (const std::string& directory : sourceDirectories) {
            const std::string source = path::withTrailingSeparator(directory) + name;
            if (!os::fileStatus(source, os::Links::Follow)) {
                continue;
            }
            if (const auto copied = os::copyFile(source, name); !copied) {
                failures.push_back("Cannot copy \"" + source + "\": " + copied.reason);
            }
            // Reached after a failed copy too: later directories are not tried, so a name adds at
            // most one failure.
            break;
        }
    }
    return failures;
}

}  // namespace corvane::cli
