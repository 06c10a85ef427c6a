/*
 * Lists the files or subdirectories of one directory as sorted UTF-8 names, and changes the
 * current directory. Both listings run the same search over all entries and differ only in the
 * attribute masks they pass; sortIgnoringCase then orders the names. A search that fails part way
 * throws IoError rather than returning a short list.
 */
#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string_view>

#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {
// Entries the listing leaves out: subdirectories, hidden and system files.
constexpr DWORD NotListed =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The names of the entries of `directory` with none of the `excluded`
// attributes and all of the `required` ones, sorted.
std::vector<std::string> listEntries(const std::string& directory, DWORD excluded, DWORD required) {
    const std::wstring pattern =
        win32::wide(path::withTrailingSeparator(directory, path::Style::Windows) + "*");
    WIN32_FIND_DATAW entry;
    const HANDLE find =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Nothing matched the pattern, as in the root of an empty drive, which has no "." and ".."
        // entries: an empty list, not a failure.
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        throw IoError("list", directory, errorText(error));
    }
    std::vector<std::string> names;
    do {
        const std::wstring_view name = entry.cFileName;
        // The two dot entries carry the directory attribute, so the masks of listDirectories would
        // let them through without the name test.
        if ((entry.dwFileAttributes & excluded) == 0 &&
            (entry.dwFileAttributes & required) == required && name != L"." && name != L"..") {
            names.push_back(win32::utf8(name));
        }
    } while (::FindNextFileW(find, &entry));
    // Read before FindClose, which may change the last error. The loop also ends on a real
    // failure, and only this code tells that from the end of the entries.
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
    // Directories with the system attribute stay in, unlike such files in listFiles.
    return listEntries(directory, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY);
}

std::string enterDirectory(const std::string& directory) {
    if (!setCurrentDirectory(directory)) {
        throw IoError("enter", directory, lastErrorText());
    }
    return currentDirectory();
}

void sortIgnoringCase(std::vector<std::string>& names) {
    // The user's locale, letter case ignored; equal names then by bytes.
    // Each name is made wide once, not at every comparison.
    std::vector<std::wstring> wideNames;
    wideNames.reserve(names.size());
    for (const std::string& name : names) {
        wideNames.push_back(win32::wide(name));
    }
    // Indices are sorted instead of names, so that a name and its wide form stay paired: {"b",
    // "A"} gives the order {1, 0}.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::wstring& x = wideNames[a];
        const std::wstring& y = wideNames[b];
        const int compared = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.data(),
                                              int(x.size()), y.data(), int(y.size()));
        // "A.txt" and "a.txt" compare equal, so their bytes decide: 0x41 comes before 0x61.
        return compared == CSTR_EQUAL ? names[a] < names[b] : compared == CSTR_LESS_THAN;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(names[i]));
    }
    names = std::move(sorted);
}

}  // namespace corvane::os
