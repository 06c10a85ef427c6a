#pragma once

#include <windows.h>

#include <string>

// File helpers that the Win32 services share.
namespace corvane::os::win32 {

inline bool isReadOnly(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The prefix of the new files made beside a file that is being replaced
// (GetTempFileNameA makes "czmXXXX.tmp" of it, XXXX hexadecimal).
inline constexpr const char* ReplacementPrefix = "czm";

// Deletes a new file that was not put in place, also when the copy gave it
// the read-only attribute.
inline void discardNewFile(const char* path) {
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path);
}

}  // namespace corvane::os::win32
