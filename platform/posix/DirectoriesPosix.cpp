/*
 * Wraps the POSIX directory calls and turns their errno results into an OsResult, a bool, an
 * optional or an empty string. The functions share no state of their own, but setCurrentDirectory
 * changes the working directory of the whole process, against which relative paths resolve. Checks
 * on a path follow links, except entryExists, which finds a dangling link too.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

using posix::failure;

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool setCurrentDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

bool directoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

OsResult makeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        return failure(errno);
    }
    return {};
}

bool removeEmptyDirectory(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

std::optional<std::vector<std::string>> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* const handle = ::opendir(directory.c_str());
    if (handle == nullptr) {
        // A missing directory counts as one with no names; nullopt is kept for a directory that
        // could not be read.
        return errno == ENOENT ? std::optional(names) : std::nullopt;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart:
        // it is cleared before each call and read before closedir can change it.
        errno = 0;
        const dirent* entry = ::readdir(handle);
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    const bool complete = errno == 0;
    ::closedir(handle);
    return complete ? std::optional(std::move(names)) : std::nullopt;
}

bool takesNewFiles(const std::string& directory) {
    struct stat info {};
    const std::string path = directory.empty() ? "." : directory;
    // access alone would let root pass on a directory without write bits, so the bits are checked
    // too. Making an entry needs search permission (X_OK) besides write.
    return ::stat(path.c_str(), &info) == 0 && posix::hasWriteBits(info.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string canonicalDirectory(const std::string& path) {
    if (path.empty()) {
        return path;  // the current directory, whichever it is at the time
    }
    char* const resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path::withTrailingSeparator(path);
    }
    std::string canonical = path::withTrailingSeparator(resolved);
    ::free(resolved);
    return canonical;
}

std::optional<FreeSpace> freeSpace(const std::string& directory) {
    struct statvfs info {};
    if (::statvfs(directory.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts blocks of f_frsize bytes open to unprivileged users: 1000 blocks of 4096
    // give 4,096,000 bytes. The second value is never 0.
    return FreeSpace{std::uint64_t(info.f_bavail) * info.f_frsize,
                     std::max<std::uint64_t>(info.f_frsize, 1)};
}

}  // namespace corvane::os
