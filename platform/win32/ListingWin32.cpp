#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {
// Entries the listing leaves out: subdirectories, hidden and system files.
constexpr DWORD NotListed =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The names of the entries of `directory` with none of the `excluded`
// attributes and all of the `required` ones, sorted.
std::vector<std::string> listEntries(const std::string& directory, DWORD excluded, DWORD required) {
    const std::string pattern =
        path::withTrailingSeparator(directory, path::Style::Windows) + "*.*";
    WIN32_FIND_DATAA entry;
    const HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        throw IoError("list", directory, errorText(error));
    }
    std::vector<std::string> names;
    do {
        const std::string_view name = entry.cFileName;
        if ((entry.dwFileAttributes & excluded) == 0 &&
            (entry.dwFileAttributes & required) == required && name != "." && name != "..") {
            names.emplace_back(name);
        }
    } while (::FindNextFileA(find, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        throw IoError("list", directory, errorText(error));
    }
    sortIgnoringCase(names);
    return names;
}

}  // namespace

std::vector<std::string> listFiles(const std::string& directory) {
    return listEntries(directory, NotListed, 0);
}

std::vector<std::string> listDirectories(const std::string& directory) {
    return listEntries(directory, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY);
}

std::string enterDirectory(const std::string& directory) {
    if (!::SetCurrentDirectoryA(directory.c_str())) {
        throw IoError("enter", directory, lastErrorText());
    }
    return currentDirectory();
}

void sortIgnoringCase(std::vector<std::string>& names) {
    // The user's locale, letter case ignored; equal names then by bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order =
            ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                             static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
        return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
    });
}

}  // namespace corvane::os
