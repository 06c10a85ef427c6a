#include "support/QuietFork.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace corvane::test {

namespace {

// Whether every thread of this process but the calling one sleeps.
bool othersSleep() {
    const std::string self = std::to_string(::syscall(SYS_gettid));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self) {
            continue;
        }
        // "TID (NAME) STATE ...": the state follows the name's last ')'.
        std::ifstream in(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto nameEnd = stat.rfind(')');
        if (nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] != 'S') {
            return false;
        }
    }
    return !error;
}

}  // namespace

pid_t forkWhenOthersSleep() {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    // Twice in a row, so that a thread caught between two waits is not
    // taken for a sleeping one.
    int quiet = 0;
    while (quiet < 2 && std::chrono::steady_clock::now() < deadline) {
        quiet = othersSleep() ? quiet + 1 : 0;
        std::this_thread::sleep_for(100us);
    }
    return ::fork();
}

}  // namespace corvane::test
