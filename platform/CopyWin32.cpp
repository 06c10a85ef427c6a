#include <windows.h>

#include "platform/Copy.h"
#include "platform/FilesWin32.h"
#include "platform/PathRules.h"
#include "platform/Win32Error.h"

namespace corvane::os {

OsResult copyFile(const std::string& source, const std::string& destination) {
    // A read-only destination is never replaced; checked here too, since
    // under Wine an administrator could replace it.
    if (win32::isReadOnly(destination)) {
        return {false, errorText(ERROR_ACCESS_DENIED)};
    }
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
        // A directory that takes no new files: copy over the file itself.
        if (!::CopyFileA(source.c_str(), destination.c_str(), FALSE)) {
            return {false, lastErrorText()};
        }
        return {};
    }
    if (!::CopyFileA(source.c_str(), newPath, FALSE) ||
        !::MoveFileExA(newPath, destination.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::string reason = lastErrorText();
        win32::discardNewFile(newPath);
        return {false, reason};
    }
    return {};
}

}  // namespace corvane::os
