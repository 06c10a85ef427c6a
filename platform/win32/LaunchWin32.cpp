#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <vector>

#include "platform/Launch.h"
#include "platform/win32/ShortcutWin32.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A program that CreateProcessW starts itself, so that no shell (cmd.exe for
// a batch file) reads its arguments.
bool isProgram(std::string_view target) {
    return endsWithIgnoringCase(target, ".exe") || endsWithIgnoringCase(target, ".com");
}

std::wstring nameOf(std::wstring_view variable) {
    // Drives' current directories ("=C:=C:\x") keep their leading "=".
    std::wstring name(variable.substr(0, variable.find(L'=', 1)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return std::towupper(c); });
    return name;
}

// The launcher's environment block with `variables` (NAME=VALUE) set in it,
// sorted by name without regard to case, as CreateProcessW expects it.
std::wstring environmentWith(const std::vector<std::string>& variables) {
    std::vector<std::wstring> entries;
    for (const std::string& variable : variables) {
        entries.push_back(win32::wide(variable));
    }
    wchar_t* const inherited = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = inherited; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring name = nameOf(entry);
        const bool replaced =
            std::any_of(entries.begin(), entries.end(),
                        [&](const std::wstring& set) { return nameOf(set) == name; });
        if (!replaced) {
            entries.emplace_back(entry);
        }
    }
    ::FreeEnvironmentStringsW(inherited);
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const std::wstring& a, const std::wstring& b) { return nameOf(a) < nameOf(b); });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

}  // namespace

OsResult shellOpen(const std::string& target) {
    // Values above 32 mean success; the others are error codes.
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, nullptr, win32::wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        return {false, lastErrorText()};
    }
    return {};
}

OsResult shellOpen(const std::string& target, const LaunchOptions& options) {
    if ((options.arguments.empty() && options.environment.empty()) || !isProgram(target)) {
        return shellOpen(target);
    }
    // The program's own name is taken up to its closing quote, unescaped.
    std::string commandLine = '"' + target + '"';
    for (const std::string& argument : options.arguments) {
        commandLine += ' ' + win32::quoteArgument(argument);
    }
    std::wstring line = win32::wide(commandLine);
    std::wstring environment =
        options.environment.empty() ? std::wstring() : environmentWith(options.environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // As the shell starts a program: a console of its own, nothing inherited
    // but the environment and the current directory.
    if (!::CreateProcessW(win32::wide(target).c_str(), line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT,
                          environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                          &started)) {
        return {false, lastErrorText()};
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return {};
}

}  // namespace corvane::os
