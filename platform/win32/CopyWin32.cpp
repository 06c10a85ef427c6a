#include <windows.h>

#include "platform/Copy.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

// How many names (hard links) the file at `path` has; 1 when that cannot be read.
DWORD nameCount(const std::string& path) {
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    return read ? info.nNumberOfLinks : 1;
}

// Copies over the destination itself, for a directory that takes no new
// files, unless the destination has other names that would change with it.
OsResult copyInPlace(const std::string& source, const std::string& destination) {
    if (nameCount(destination) > 1) {
        return {false, "The destination has other names (hard links) that the copy would change"};
    }
    if (!::CopyFileA(source.c_str(), destination.c_str(), FALSE)) {
        return {false, lastErrorText()};
    }
    return {};
}

// `replace`: whether the new file may take the place of one of that name.
OsResult copyBeside(const std::string& source, const std::string& destination, bool replace) {
    // The copy goes to a new file beside the destination, which replaces it
    // only once complete: a failure leaves the previous file as it was.
    char newPath[MAX_PATH];
    if (::GetTempFileNameA(path::directoryOf(destination).c_str(), win32::ReplacementPrefix, 0,
                           newPath) == 0) {
        const DWORD error = ::GetLastError();
        const bool exists = ::GetFileAttributesA(destination.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!exists || error != ERROR_ACCESS_DENIED) {
            return {false, errorText(error)};
        }
        return copyInPlace(source, destination);
    }
    if (!::CopyFileA(source.c_str(), newPath, FALSE) ||
        !::MoveFileExA(newPath, destination.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        const std::string reason = lastErrorText();
        win32::discardNewFile(newPath);
        return {false, reason};
    }
    return {};
}

// Copies as copyFile does; a destination `seenFree` is not replaced.
OsResult copyTo(const std::string& source, const std::string& destination, bool seenFree,
                ReadOnlyDestination readOnly, CopiedFile* copied) {
    const std::optional<FileStatus> read = fileStatus(source, Links::Follow);
    // A read-only destination is replaced only when the caller allows it;
    // checked here, since under Wine an administrator could replace it. An
    // allowed one loses the attribute for the copy and gets it back if the
    // copy fails.
    const bool wasReadOnly = win32::isReadOnly(destination);
    if (wasReadOnly) {
        if (readOnly == ReadOnlyDestination::Refuse) {
            return {false, errorText(ERROR_ACCESS_DENIED)};
        }
        ::SetFileAttributesA(destination.c_str(),
                             ::GetFileAttributesA(destination.c_str()) & ~FILE_ATTRIBUTE_READONLY);
    }
    OsResult result = copyBeside(source, destination, !seenFree);
    if (!result && wasReadOnly) {
        ::SetFileAttributesA(destination.c_str(),
                             ::GetFileAttributesA(destination.c_str()) | FILE_ATTRIBUTE_READONLY);
    }
    if (result && copied != nullptr) {
        const std::optional<FileStatus> written = fileStatus(destination, Links::DoNotFollow);
        if (!read || !written) {
            return {false, lastErrorText()};
        }
        *copied = {*read, *written};
    }
    return result;
}

}  // namespace

OsResult copyFile(const std::string& source, const std::string& destination,
                  ReadOnlyDestination readOnly, CopiedFile* copied) {
    return copyTo(source, destination, false, readOnly, copied);
}

CopyInto::CopyInto(std::string directory) : m_directory(std::move(directory)) {}

OsResult CopyInto::copy(const std::string& source, const std::string& name, bool seenFree,
                        ReadOnlyDestination readOnly, CopiedFile* copied) const {
    return copyTo(source, m_directory + name, seenFree, readOnly, copied);
}

}  // namespace corvane::os
