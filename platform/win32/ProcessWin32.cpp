#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "platform/Process.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

// The arguments of this process's command line as the system gave them,
// after the program's own name (quoted, or up to the first blank).
std::string_view argumentsOfThisProcess() {
    std::string_view line = ::GetCommandLineA();
    std::size_t end = 0;
    if (!line.empty() && line.front() == '"') {
        end = line.find('"', 1);
        end = end == std::string_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t");
        end = end == std::string_view::npos ? line.size() : end;
    }
    return line.substr(end);
}

bool leadsNowhere(DWORD stream) {
    const HANDLE handle = ::GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

// Windows has no signal for a file-size limit: writes simply fail.
void setUpProcess() {}

std::string executablePath() {
    std::string file(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, file.data(), DWORD(file.size()));
        if (length == 0) {
            return {};
        }
        if (length < file.size()) {
            file.resize(length);
            return file;
        }
        file.resize(file.size() * 2);  // cut off: try a larger buffer
    }
}

OsResult handOver(const std::string& program, char** /*argv*/) {
    // The command line is passed on as it came, so that every argument
    // arrives exactly as the user quoted it.
    std::string commandLine = '"' + program + '"';
    commandLine += argumentsOfThisProcess();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return {false, lastErrorText()};
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

void useParentConsole() {
    const bool output = leadsNowhere(STD_OUTPUT_HANDLE);
    const bool error = leadsNowhere(STD_ERROR_HANDLE);
    if ((!output && !error) || !::AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (output) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (error) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

void letComeForward(std::int64_t processId) {
    ::AllowSetForegroundWindow(static_cast<DWORD>(processId));
}

std::int64_t processId() {
    return ::GetCurrentProcessId();
}

bool isTerminal(std::FILE* stream) {
    return ::_isatty(::_fileno(stream)) != 0;
}

}  // namespace corvane::os
