#include <windows.h>

#include "platform/FileLock.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

// LockFileEx on the whole of a file that every holder opens with full
// sharing: the lock, not the open, is what excludes.
namespace corvane::os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool FileLock::openFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(win32::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_reason = lastErrorText();
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

FileLock::State FileLock::tryLock(Mode mode) {
    OVERLAPPED start{};
    const DWORD exclusive = mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (::LockFileEx(handleOf(m_handle), exclusive | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &start)) {
        return State::Held;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return State::Busy;
    }
    m_reason = errorText(error);
    return State::Failed;
}

void FileLock::closeFile() {
    // Closing the handle releases its lock.
    ::CloseHandle(handleOf(m_handle));
}

}  // namespace corvane::os
