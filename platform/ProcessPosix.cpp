/*
 * Ignores the file-size signal and finds the program's path, preferring the environment to the
 * /proc/self/exe link.
 */
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Process.h"

namespace corvane::os {

void setUpProcess() {
    struct sigaction ignore {};
    // With the signal ignored, such a write fails with EFBIG.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string executablePath() {
    // An empty variable counts as unset.
    if (const char* front = std::getenv("CORVANE_PROGRAM_PATH"); front != nullptr && *front) {
        return front;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace corvane::os
