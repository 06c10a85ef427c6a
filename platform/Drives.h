#pragma once

#include <string>
#include <vector>

namespace corvane::os {

// The machine's logical drives as root directories: "C:\", "D:\", ... on
// Windows; on POSIX "/" and the mount points of real, user-visible file
// systems that are directories.
std::vector<std::string> logicalDrives();

}  // namespace corvane::os
