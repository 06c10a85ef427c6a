#include <fstream>
#include <iterator>

#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/posix/MountInfo.h"

namespace corvane::os {

std::vector<std::string> logicalDrives() {
    std::ifstream table("/proc/self/mountinfo", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    std::vector<std::string> drives;
    // A file bound over a file (as containers do with /etc/hosts) is no drive.
    for (std::string& mountPoint : driveMountPoints(text)) {
        if (directoryExists(mountPoint)) {
            drives.push_back(std::move(mountPoint));
        }
    }
    return drives;
}

}  // namespace corvane::os
