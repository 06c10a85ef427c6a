#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::os {

// The mount points that stand for drives in a Linux mount table (the text of
// /proc/self/mountinfo): "/" first, then the mount points of real,
// user-visible file systems in byte order, each once. Left out are the
// kernel's pseudo file systems (proc, sysfs, cgroup, ...), everything mounted
// below /proc, /sys and /dev, and the run-time tmpfs mounts below /run.
std::vector<std::string> driveMountPoints(std::string_view mountInfo);

}  // namespace corvane::os
