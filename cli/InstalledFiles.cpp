#include "cli/InstalledFiles.h"

#include <filesystem>
#include <system_error>

#include "platform/Copy.h"
#include "platform/Installation.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane::cli {

namespace fs = std::filesystem;

const std::vector<std::string> HelpFileNames = {"enhelp.txt", "ithelp.txt"};

std::string windowProgramPath() {
    return os::windowProgramIn(fs::path(os::executablePath()).parent_path().string());
}

std::vector<std::string> helpTextSources() {
    std::vector<std::string> sources;
    if (const std::string self = os::executablePath(); !self.empty()) {
        sources.push_back(os::installedDataDirectory(fs::path(self).parent_path().string()));
    }
    sources.emplace_back(CORVANE_SOURCE_DATA_DIR);
    return sources;
}

std::vector<std::string> installMissingHelpTexts(
    const std::vector<std::string>& sourceDirectories) {
    std::vector<std::string> failures;
    for (const std::string& name : HelpFileNames) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(name, error))) {
            continue;  // the user's copy, edited or not
        }
        for (const std::string& directory : sourceDirectories) {
            const std::string source = path::withTrailingSeparator(directory) + name;
            if (!fs::is_regular_file(source, error)) {
                continue;
            }
            if (const auto copied = os::copyFile(source, name); !copied) {
                failures.push_back("Cannot copy \"" + source + "\": " + copied.reason);
            }
            break;
        }
    }
    return failures;
}

}  // namespace corvane::cli
