#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Process.h"

namespace corvane::os {

// With SIGXFSZ ignored, a write past the file size limit fails with EFBIG, which the writer can
// report, instead of ending the process.
void setUpProcess() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string executablePath() {
    if (const char* front = std::getenv("CORVANE_PROGRAM_PATH"); front != nullptr && *front) {
        return front;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

OsResult handOver(const std::string& program, char** argv) {
    ::execv(program.c_str(), argv);
    // execv returns only when it fails, so errno holds the reason here.
    return {false, std::strerror(errno)};
}

ProgramArguments::ProgramArguments(int argc, char** argv) : m_pointers(argv, argv + argc) {
    // execv needs a null pointer at the end of the list, and the range copied above stops before
    // it.
    m_pointers.push_back(nullptr);
}

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void useParentConsole() {}

void letComeForward(std::int64_t /*processId*/) {}

void restoreMinimized(std::uintptr_t /*window*/) {}

std::int64_t processId() {
    return ::getpid();
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

}  // namespace corvane::os
