#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/PathRules.h"

namespace corvane::test {

// A made-up absolute path on the default drive, in the system's own form:
// `parts`, with "/" between them, after the default root. "games/uo/" is
// "/games/uo/" on POSIX and "C:\games\uo\" on Windows; "" is the root itself.
inline std::string rootedPath(std::string_view parts) {
    std::string path = std::string(path::defaultRoot()) + std::string(parts);
    std::replace(path.begin(), path.end(), '/', path::separator(path::NativeStyle));
    return path;
}

}  // namespace corvane::test
