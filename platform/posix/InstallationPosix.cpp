/*
 * Builds paths from the parent of the given program directory, so a trailing slash would shift the
 * result one level down.
 */
#include <filesystem>
#include <system_error>

#include "platform/Installation.h"

namespace corvane::os {

namespace fs = std::filesystem;

std::string windowProgramIn(const std::string& programDirectory) {
    const fs::path directory(programDirectory);
    const fs::path installed = directory.parent_path() / "lib" / "corvane" / "corvane";
    // With an error code, exists does not throw; a failed check selects the second path.
    std::error_code error;
    return fs::exists(installed, error) ? installed.string()
                                        : (directory / "window" / "corvane").string();
}

std::string installedDataDirectory(const std::string& programDirectory) {
    return (fs::path(programDirectory).parent_path() / "share" / "corvane").string();
}

}  // namespace corvane::os
