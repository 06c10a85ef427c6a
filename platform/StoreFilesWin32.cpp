/*
 * Links, moves and removes files through Win32 calls, turning each failure into an OsResult with
 * the system's text. Read-only attributes are cleared before a file is replaced or removed.
 */
#include <windows.h>

#include "platform/StoreFiles.h"
#include "platform/Win32Error.h"

namespace corvane::os {

namespace {

// Call this right after the failed call, before another one changes the thread's last error.
OsResult lastFailure() {
    return {false, lastErrorText()};
}

}  // namespace

OsResult linkOrCopy(const std::string& existing, const std::string& path) {
    // CreateHardLinkA takes the new name first, the reverse of this function's order.
    if (::CreateHardLinkA(path.c_str(), existing.c_str(), nullptr)) {
        return {};
    }
    const DWORD error = ::GetLastError();
    // Only errors that mean a link is impossible here lead to a copy; others, such as an existing
    // `path`, are reported.
    if (error != ERROR_NOT_SAME_DEVICE && error != ERROR_INVALID_FUNCTION &&
        error != ERROR_NOT_SUPPORTED && error != ERROR_TOO_MANY_LINKS) {
        return {false, errorText(error)};
    }
    // TRUE makes the copy fail when `path` exists, as the link would.
    if (!::CopyFileA(existing.c_str(), path.c_str(), TRUE)) {
        return lastFailure();
    }
    return {};
}

OsResult moveReplacing(const std::string& from, const std::string& to) {
    // The read-only attribute would keep the destination from being replaced.
    ::SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        return lastFailure();
    }
    return {};
}

OsResult removeFile(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A missing parent directory gives a different error and still counts as a failure.
    if (!::DeleteFileA(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return lastFailure();
    }
    return {};
}

OsResult makeDirectory(const std::string& path) {
    if (!::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return lastFailure();
    }
    return {};
}

std::optional<std::uint64_t> freeSpace(const std::string& directory) {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExA(directory.c_str(), &available, nullptr, nullptr)) {
        return std::nullopt;
    }
    return available.QuadPart;
}

}  // namespace corvane::os
