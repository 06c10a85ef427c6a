#include <windows.h>

#include "platform/Process.h"

namespace corvane::os {

// Windows has no signal for a file-size limit: writes simply fail.
void setUpProcess() {}

std::string executablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace corvane::os
