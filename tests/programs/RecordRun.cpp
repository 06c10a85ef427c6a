// A small Windows program that the launch and shortcut tests start: it writes
// its current directory into the file that CORVANE_RUN_RECORD names, then
// each of its arguments on a line of its own.
#include <windows.h>

int main(int argc, char** argv) {
    char record[MAX_PATH];
    char directory[MAX_PATH];
    if (::GetEnvironmentVariableA("CORVANE_RUN_RECORD", record, MAX_PATH) == 0 ||
        ::GetCurrentDirectoryA(MAX_PATH, directory) == 0) {
        return 1;
    }
    const HANDLE file = ::CreateFileA(record, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    ::WriteFile(file, directory, ::lstrlenA(directory), &written, nullptr);
    for (int i = 1; i < argc; ++i) {
        ::WriteFile(file, "\n", 1, &written, nullptr);
        ::WriteFile(file, argv[i], ::lstrlenA(argv[i]), &written, nullptr);
    }
    ::CloseHandle(file);
    return 0;
}
