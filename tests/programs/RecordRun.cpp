// A small Windows program that the launch and shortcut tests start: it writes
// its current directory into the file that CORVANE_RUN_RECORD names, then
// each of its arguments on a line of its own, all in UTF-8. When
// CORVANE_RUN_RECORD_ENV names variables (separated by ";"), it first writes
// those it has, NAME=VALUE a line, into that file's name followed by ".env".
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

// The variable's value; nothing when it is not set.
bool variable(const std::wstring& name, std::wstring& value) {
    const DWORD size = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) {
        return ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;  // set, and empty
    }
    value.assign(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return true;
}

bool writeFile(const std::wstring& path, const std::string& text) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return true;
}

}  // namespace

int main() {
    std::wstring record;
    wchar_t directory[MAX_PATH];
    if (!variable(L"CORVANE_RUN_RECORD", record) || record.empty() ||
        ::GetCurrentDirectoryW(MAX_PATH, directory) == 0) {
        return 1;
    }
    std::wstring names;
    if (variable(L"CORVANE_RUN_RECORD_ENV", names)) {
        std::string environment;
        for (std::size_t start = 0; start <= names.size();) {
            const std::size_t end = std::min(names.find(L';', start), names.size());
            const std::wstring name = names.substr(start, end - start);
            std::wstring value;
            if (!name.empty() && variable(name, value)) {
                environment += utf8(name.c_str()) + '=' + utf8(value.c_str()) + '\n';
            }
            start = end + 1;
        }
        if (!writeFile(record + L".env", environment)) {
            return 1;
        }
    }
    std::string text = utf8(directory);
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        text += '\n' + utf8(arguments[i]);
    }
    ::LocalFree(arguments);
    return writeFile(record, text) ? 0 : 1;
}
