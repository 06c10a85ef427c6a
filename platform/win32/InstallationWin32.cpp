#include "platform/Installation.h"
#include "platform/PathRules.h"

// The portable folder and the installed one alike hold everything side by
// side.
namespace corvane::os {

std::string windowProgramIn(const std::string& programDirectory) {
    return path::withTrailingSeparator(programDirectory) + "corvane.exe";
}

std::string installedDataDirectory(const std::string& programDirectory) {
    return programDirectory;
}

}  // namespace corvane::os
