#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's texts (UTF-8) as the system's wide functions take them, and
// back. Every path crosses here, so that no name is lost to the ANSI code page.
namespace corvane::os::win32 {

inline std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length);
    return result;
}

inline std::string utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string result(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length, nullptr,
                          nullptr);
    return result;
}

// The wide text of a null-terminated buffer that the system filled.
inline std::string utf8(const wchar_t* text) {
    return utf8(std::wstring_view(text));
}

}  // namespace corvane::os::win32
