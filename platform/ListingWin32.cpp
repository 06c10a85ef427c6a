/*
 * Lists a directory by a wildcard search and sorts the names with the system's locale-aware
 * comparison. listFiles drops unwanted entries by the attributes that the search yields, without
 * opening a file. Failure codes become an IoError, except those that only mean nothing more was
 * found.
 */
#include <windows.h>

#include <algorithm>

#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "platform/Win32Error.h"

namespace corvane::os {

namespace {
// Entries the listing leaves out: subdirectories, hidden and system files.
constexpr DWORD NotListed =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
}  // namespace

std::vector<std::string> listFiles(const std::string& directory) {
    const std::string pattern =
        path::withTrailingSeparator(directory, path::Style::Windows) + "*.*";
    WIN32_FIND_DATAA entry;
    const HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // No match is an empty list, not a failure: an empty drive root lacks even the "." entry.
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        throw IoError("list", directory, errorText(error));
    }
    std::vector<std::string> names;
    do {
        if ((entry.dwFileAttributes & NotListed) == 0) {
            names.emplace_back(entry.cFileName);
        }
    } while (::FindNextFileA(find, &entry));
    // Read before FindClose, which may change it. The loop also ends on a real error, and then the
    // partial list is dropped.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        throw IoError("list", directory, errorText(error));
    }
    sortIgnoringCase(names);
    return names;
}

void sortIgnoringCase(std::vector<std::string>& names) {
    // The user's locale, letter case ignored; equal names then by bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // The result is 1, 2 or 3 for less, equal or greater, not a sign around zero.
        const int order =
            ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                             static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
        return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
    });
}

}  // namespace corvane::os
