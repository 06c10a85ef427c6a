/*
 * Turns Win32 error codes into UTF-8 text for messages; lastErrorText has to run before another
 * system call replaces the thread's last error.
 */
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"

namespace corvane::os {

// The system's text for a Win32 error code, without the trailing line end.
inline std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code without a system text gives its number, such as "error 99999"; the buffer then stays
    // null, which LocalFree accepts.
    std::string text = length > 0 ? win32::utf8(std::wstring_view(buffer, length))
                                  : "error " + std::to_string(code);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

inline std::string lastErrorText() {
    return errorText(::GetLastError());
}

}  // namespace corvane::os
