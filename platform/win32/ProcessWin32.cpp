#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <cstdio>
#include <string_view>

#include "platform/ConsoleText.h"
#include "platform/Process.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

// Whether the program runs on Wine, whose ntdll says its version.
bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The arguments of this process's command line as the system gave them,
// after the program's own name (quoted, or up to the first blank).
std::wstring_view argumentsOfThisProcess() {
    std::wstring_view line = ::GetCommandLineW();
    std::size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        end = end == std::wstring_view::npos ? line.size() : end;
    }
    return line.substr(end);
}

bool leadsNowhere(DWORD stream) {
    const HANDLE handle = ::GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

// Windows has no signal for a file-size limit: writes simply fail. The
// standard streams take the program's texts as the console shows them.
void setUpProcess() {
    useTextStreams();
}

ProgramArguments::ProgramArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; arguments != nullptr && i < count; ++i) {
        m_values.push_back(win32::utf8(arguments[i]));
    }
    ::LocalFree(arguments);
    for (std::string& value : m_values) {
        m_pointers.push_back(value.data());
    }
    m_pointers.push_back(nullptr);
}

std::optional<std::string> environmentValue(const char* name) {
    const std::wstring wideName = win32::wide(name);
    const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring value(needed, L'\0');
    value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed));
    return win32::utf8(value);
}

std::string executablePath() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, file.data(), DWORD(file.size()));
        if (length == 0) {
            return {};
        }
        if (length < file.size()) {
            file.resize(length);
            return win32::utf8(file);
        }
        file.resize(file.size() * 2);  // cut off: try a larger buffer
    }
}

OsResult handOver(const std::string& program, char** /*argv*/) {
    // The command line is passed on as it came, so that every argument
    // arrives exactly as the user quoted it.
    const std::wstring programName = win32::wide(program);
    std::wstring commandLine = L'"' + programName + L'"';
    commandLine += argumentsOfThisProcess();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(programName.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &process)) {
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

void restoreMinimized(std::uintptr_t window) {
    const auto handle = reinterpret_cast<HWND>(window);  // NOLINT(performance-no-int-to-ptr)
    if (!::IsIconic(handle) && underWine()) {
        ::ShowWindow(handle, SW_SHOWMINNOACTIVE);
    }
    if (::IsIconic(handle)) {
        ::ShowWindow(handle, SW_RESTORE);
    }
}

std::int64_t processId() {
    return ::GetCurrentProcessId();
}

bool isTerminal(std::FILE* stream) {
    return ::_isatty(::_fileno(stream)) != 0;
}

}  // namespace corvane::os
