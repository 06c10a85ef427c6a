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

namespace {

// Makes `to` a symbolic link holding what the link `from` holds, with its
// modification time: made beside `to` under a free name, then renamed over it.
OsResult copyLink(const std::string& from, const std::string& to) {
    struct stat info {};
    const std::optional<std::string> target = posix::readLink(from);
    if (!target || ::lstat(from.c_str(), &info) != 0) {
        return failure(errno);
    }
    std::string newPath;
    if (posix::Descriptor reserved(posix::createBeside(to, S_IRUSR | S_IWUSR, newPath));
        reserved.get() < 0) {
        return failure(errno);
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    if (::unlink(newPath.c_str()) != 0 || ::symlink(target->c_str(), newPath.c_str()) != 0 ||
        ::utimensat(AT_FDCWD, newPath.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::rename(newPath.c_str(), to.c_str()) != 0) {
        const int error = errno;
        ::unlink(newPath.c_str());
        return failure(error);
    }
    return {};
}

// A copy of `from` at `to`, replacing it whatever its mode: of the link
// itself where `from` is one.
OsResult copyEntry(const std::string& from, const std::string& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return copyLink(from, to);
    }
    return copyFile(from, to, ReadOnlyDestination::Replace);
}

}  // namespace

OsResult linkOrCopy(const std::string& existing, const std::string& path, KeepAs keepAs) {
    if (keepAs == KeepAs::LinkWherePossible) {
        // A link to a symbolic link, not to what it leads to.
        if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), 0) == 0) {
            return {};
        }
        if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
            return failure(errno);
        }
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        return failure(EEXIST);
    }
    return copyEntry(existing, path);
}

OsResult moveReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return {};
    }
    if (errno != EXDEV) {
        return failure(errno);
    }
    if (OsResult copied = copyEntry(from, to); !copied) {
        return copied;
    }
    return removeFile(from);
}

OsResult removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return failure(errno);
    }
    return {};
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
        return errno == ENOENT ? std::optional(names) : std::nullopt;
    }
    for (;;) {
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
    return FreeSpace{std::uint64_t(info.f_bavail) * info.f_frsize,
                     std::max<std::uint64_t>(info.f_frsize, 1)};
}

}  // namespace corvane::os
