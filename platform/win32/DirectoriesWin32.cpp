#include <windows.h>

#include <string_view>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

OsResult lastFailure() {
    return {false, lastErrorText()};
}

}  // namespace

std::string currentDirectory() {
    const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
    std::string directory(needed, '\0');
    const DWORD length = ::GetCurrentDirectoryA(needed, directory.data());
    directory.resize(length < needed ? length : 0);
    return directory;
}

bool setCurrentDirectory(const std::string& path) {
    return ::SetCurrentDirectoryA(path.c_str()) != 0;
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OsResult makeDirectory(const std::string& path) {
    if (!::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return lastFailure();
    }
    return {};
}

bool removeEmptyDirectory(const std::string& path) {
    return ::RemoveDirectoryA(path.c_str());
}

std::optional<std::vector<std::string>> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    const std::string pattern = path::withTrailingSeparator(directory) + "*";
    WIN32_FIND_DATAA entry;
    const HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return absent ? std::optional(names) : std::nullopt;
    }
    do {
        const std::string_view name = entry.cFileName;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    } while (::FindNextFileA(find, &entry));
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(find);
    return complete ? std::optional(std::move(names)) : std::nullopt;
}

bool takesNewFiles(const std::string& directory) {
    // Access rights on Windows are best told by trying: a new file made and
    // removed at once.
    char probe[MAX_PATH];
    const std::string where = directory.empty() ? "." : directory;
    if (::GetTempFileNameA(where.c_str(), win32::ReplacementPrefix, 0, probe) == 0) {
        return false;
    }
    win32::discardNewFile(probe);
    return true;
}

std::string canonicalDirectory(const std::string& path) {
    if (path.empty()) {
        return path;  // the current directory, whichever it is at the time
    }
    const HANDLE directory =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        return path::withTrailingSeparator(path);
    }
    char buffer[MAX_PATH * 4];
    const DWORD length = ::GetFinalPathNameByHandleA(directory, buffer, sizeof buffer,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(directory);
    if (length == 0 || length >= sizeof buffer) {
        return path::withTrailingSeparator(path);
    }
    std::string canonical(buffer, length);
    // Without the system's prefix for long paths (\\?\ and \\?\UNC\).
    if (canonical.starts_with("\\\\?\\UNC\\")) {
        canonical = "\\\\" + canonical.substr(8);
    } else if (canonical.starts_with("\\\\?\\")) {
        canonical.erase(0, 4);
    }
    return path::withTrailingSeparator(canonical);
}

std::optional<FreeSpace> freeSpace(const std::string& directory) {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExA(directory.c_str(), &available, nullptr, nullptr)) {
        return std::nullopt;
    }
    // The cluster is the unit of allocation; the free-space call wants a root.
    FreeSpace space{available.QuadPart, 1};
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    const std::string root(path::windowsDrivePart(directory));
    if (!root.empty() &&
        ::GetDiskFreeSpaceA(path::withTrailingSeparator(root).c_str(), &sectorsPerCluster,
                            &bytesPerSector, &freeClusters, &clusters)) {
        space.allocationUnit = std::uint64_t(sectorsPerCluster) * bytesPerSector;
    }
    return space;
}

}  // namespace corvane::os
