#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "platform/Launch.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

OsResult shellOpen(const std::string& target) {
    // Values above 32 mean success; the others are error codes.
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, nullptr, win32::wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        return {false, lastErrorText()};
    }
    return {};
}

}  // namespace corvane::os
