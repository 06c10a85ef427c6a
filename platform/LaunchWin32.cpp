#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "platform/Launch.h"
#include "platform/Win32Error.h"

namespace corvane::os {

OsResult copyFile(const std::string& source, const std::string& destination) {
    // A read-only destination is never replaced; checked here too, since
    // under Wine an administrator could replace it.
    const DWORD attributes = ::GetFileAttributesA(destination.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {false, errorText(ERROR_ACCESS_DENIED)};
    }
    if (!::CopyFileA(source.c_str(), destination.c_str(), FALSE)) {
        return {false, lastErrorText()};
    }
    return {};
}

OsResult shellOpen(const std::string& target) {
    // Values above 32 mean success; the others are error codes.
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteA(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        return {false, lastErrorText()};
    }
    return {};
}

}  // namespace corvane::os
