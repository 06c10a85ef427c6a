#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/posix/NameCollationPosix.h"

namespace corvane::os {

namespace {

// The type bits of a directory entry, links followed: from the entry itself
// where the file system records the type (no call per file), else from the
// file; 0 when that fails (a broken link).
mode_t entryType(int directoryFd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) {
        return DTTOIF(entry.d_type);
    }
    struct stat info {};
    return ::fstatat(directoryFd, entry.d_name, &info, 0) == 0 ? info.st_mode : 0;
}

// The names of the visible entries of `directory` whose type, once links are
// followed, passes `wanted`, sorted.
template <class Wanted>
std::vector<std::string> listEntries(const std::string& directory, Wanted wanted) {
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(directory.c_str()), ::closedir);
    if (!handle) {
        throw IoError("list", directory, std::strerror(errno));
    }
    const int directoryFd = ::dirfd(handle.get());
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (entry->d_name[0] == '.') {
            continue;  // hidden, and the "." and ".." entries
        }
        if (wanted(entryType(directoryFd, *entry))) {
            names.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    if (errno != 0) {
        throw IoError("list", directory, std::strerror(errno));
    }
    sortIgnoringCase(names);
    return names;
}

}  // namespace

std::vector<std::string> listFiles(const std::string& directory) {
    return listEntries(directory, [](mode_t mode) { return S_ISREG(mode); });
}

std::vector<std::string> listDirectories(const std::string& directory) {
    return listEntries(directory, [](mode_t mode) { return S_ISDIR(mode); });
}

std::string enterDirectory(const std::string& directory) {
    if (::chdir(directory.c_str()) != 0) {
        throw IoError("enter", directory, std::strerror(errno));
    }
    return currentDirectory();
}

void sortIgnoringCase(std::vector<std::string>& names) {
    const NameCollation collation;
    std::vector<std::pair<std::string, std::string>> keyed;  // collation key, name
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string key = collation.key(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

}  // namespace corvane::os
