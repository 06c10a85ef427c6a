// Holds a file the way another program would, until it is killed: "lock
// PATH READY" takes Corvane's lock on PATH, as a second Corvane would find
// it; "open PATH READY" (Windows) opens PATH without sharing it, as a
// running game client holds its data files. Once it holds the file it
// creates the file READY, for the test that waits on it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/FileLock.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool hold(const char* mode, const char* path) {
    if (std::strcmp(mode, "lock") == 0) {
        static corvane::os::FileLock lock(path, std::chrono::milliseconds(0));
        return lock.held();
    }
#ifdef _WIN32
    if (std::strcmp(mode, "open") == 0) {
        return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr) != INVALID_HANDLE_VALUE;
    }
#endif
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !hold(argv[1], argv[2])) {
        std::fprintf(stderr, "hold_file: cannot hold %s\n", argc > 2 ? argv[2] : "anything");
        return 2;
    }
    std::ofstream(argv[3]).close();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}
