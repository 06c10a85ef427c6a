#include <filesystem>

#include "platform/Installation.h"

// The portable folder and the installed one alike hold everything side by
// side.
namespace corvane::os {

std::string windowProgramIn(const std::string& programDirectory) {
    return (std::filesystem::path(programDirectory) / "corvane.exe").string();
}

std::string installedDataDirectory(const std::string& programDirectory) {
    return programDirectory;
}

}  // namespace corvane::os
