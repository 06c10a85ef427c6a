/*
 * Finds, lists, makes and removes directories through the wide-character Win32 calls, converting
 * paths on the way in and names on the way out. The functions share no state of their own, but the
 * current directory belongs to the whole process. Failure shows in the return type: an OsResult
 * with the system's error text, false, or an empty optional. takesNewFiles() leans on the new-file
 * helpers of FilesWin32.h, which also serve the replacing writer.
 */
#include <windows.h>

#include <string_view>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

using win32::wide;

namespace {

// Has to follow the failed call directly, since another system call in between could replace the
// thread's last error.
OsResult lastFailure() {
    return {false, lastErrorText()};
}

}  // namespace

std::string currentDirectory() {
    // Asked with no buffer, the call returns the length including the closing null; asked with
    // one, the length without it. For C:\data that is 8, then 7.
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(needed, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, directory.data());
    // A length not below `needed` means that the call failed or that the directory changed to a
    // longer one between the two calls; the result is then empty.
    directory.resize(length < needed ? length : 0);
    return win32::utf8(directory);
}

bool setCurrentDirectory(const std::string& path) {
    return ::SetCurrentDirectoryW(wide(path).c_str()) != 0;
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = win32::attributesOf(path);
    // The invalid value has all bits set, the directory bit among them, so it must be ruled out
    // first or a missing path would pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool entryExists(const std::string& path) {
    return win32::attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

// A name that exists already counts as success, so the call can be repeated. Just the last part of
// the path is made: a missing parent is a failure.
OsResult makeDirectory(const std::string& path) {
    if (!::CreateDirectoryW(wide(path).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return lastFailure();
    }
    return {};
}

// The system refuses a directory that still holds entries, so no contents are lost here.
bool removeEmptyDirectory(const std::string& path) {
    return ::RemoveDirectoryW(wide(path).c_str());
}

// An absent directory gives an empty list, while one that cannot be read gives no list at all;
// callers can tell "nothing there" from "unknown".
std::optional<std::vector<std::string>> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    const std::wstring pattern = wide(path::withTrailingSeparator(directory) + "*");
    WIN32_FIND_DATAW entry;
    // The basic level leaves out the short 8.3 names, which are not used here, and the large fetch
    // reads more entries per trip to the file system.
    const HANDLE find =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return absent ? std::optional(names) : std::nullopt;
    }
    // The opening call has already delivered the first entry, so it is handled before the next one
    // is asked for.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(win32::utf8(name));
        }
    } while (::FindNextFileW(find, &entry));
    // Read before FindClose, which could replace the error. Any other error means the listing
    // broke off, and a partial list is not returned.
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(find);
    return complete ? std::optional(std::move(names)) : std::nullopt;
}

bool takesNewFiles(const std::string& directory) {
    // Access rights on Windows are best told by trying: a new file made,
    // and removed as its handle closes.
    const auto probe = win32::makeNewFile(path::withTrailingSeparator(directory), GENERIC_WRITE);
    if (probe) {
        // This works because makeNewFile() adds the DELETE right to the access asked for. The file
        // goes when `probe` is destroyed at the end of the function.
        win32::removeOnClose(probe->handle.get());
    }
    return probe.has_value();
}

// Gives one spelling, with a trailing separator, for a directory that can be reached by several,
// by asking the system for the final path of the opened directory. One that cannot be opened or
// named keeps the spelling it came with.
std::string canonicalDirectory(const std::string& path) {
    if (path.empty()) {
        return path;  // the current directory, whichever it is at the time
    }
    // CreateFileW opens a directory only with the backup-semantics flag. No access rights are
    // asked for, as the handle serves just to query the name.
    const win32::Handle directory(
        ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!directory.valid()) {
        return path::withTrailingSeparator(path);
    }
    const DWORD needed = ::GetFinalPathNameByHandleW(directory.get(), nullptr, 0,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(directory.get(), buffer.data(), needed,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // As with the current directory, `needed` counts the closing null and a successful `length`
    // does not, so equality already means failure.
    if (length == 0 || length >= needed) {
        return path::withTrailingSeparator(path);
    }
    buffer.resize(length);
    std::string canonical = win32::utf8(buffer);
    // Without the system's prefix for long paths (\\?\ and \\?\UNC\).
    if (canonical.starts_with("\\\\?\\UNC\\")) {
        // The UNC form is tested first because the shorter prefix matches it too. Dropping 8
        // characters turns \\?\UNC\server\share into \\server\share.
        canonical = "\\\\" + canonical.substr(8);
    } else if (canonical.starts_with("\\\\?\\")) {
        canonical.erase(0, 4);
    }
    return path::withTrailingSeparator(canonical);
}

std::optional<FreeSpace> freeSpace(const std::string& directory) {
    ULARGE_INTEGER available{};
    // This figure is what the calling user may use, which a disk quota can make smaller than the
    // free space of the volume.
    if (!::GetDiskFreeSpaceExW(wide(directory).c_str(), &available, nullptr, nullptr)) {
        return std::nullopt;
    }
    // The cluster is the unit of allocation; the free-space call wants a root.
    FreeSpace space{available.QuadPart, 1};
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    const std::string root(path::windowsDrivePart(directory));
    // Without a drive part, or when this call fails, the allocation unit stays 1 and the free
    // space is still returned.
    if (!root.empty() &&
        ::GetDiskFreeSpaceW(wide(path::withTrailingSeparator(root)).c_str(), &sectorsPerCluster,
                            &bytesPerSector, &freeClusters, &clusters)) {
        // Widened before multiplying, so the product is formed in 64 bits: 8 sectors of 512 bytes
        // give 4096.
        space.allocationUnit = std::uint64_t(sectorsPerCluster) * bytesPerSector;
    }
    return space;
}

}  // namespace corvane::os
