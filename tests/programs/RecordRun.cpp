// A small Windows program that the launch and shortcut tests start: it writes
// its current directory into the file that CORVANE_RUN_RECORD names, then
// each of its arguments on a line of its own, all in UTF-8.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

}  // namespace

int main() {
    wchar_t record[MAX_PATH];
    wchar_t directory[MAX_PATH];
    if (::GetEnvironmentVariableW(L"CORVANE_RUN_RECORD", record, MAX_PATH) == 0 ||
        ::GetCurrentDirectoryW(MAX_PATH, directory) == 0) {
        return 1;
    }
    std::string text = utf8(directory);
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        text += '\n' + utf8(arguments[i]);
    }
    ::LocalFree(arguments);
    const HANDLE file = ::CreateFileW(record, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
