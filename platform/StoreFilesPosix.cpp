#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FilesPosix.h"
#include "platform/StoreFiles.h"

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

// A copy of `from` at `to`, replacing it: of the link itself where `from` is one.
OsResult copyEntry(const std::string& from, const std::string& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return copyLink(from, to);
    }
    return copyFile(from, to);
}

}  // namespace

OsResult linkOrCopy(const std::string& existing, const std::string& path) {
    // A link to a symbolic link, not to what it leads to.
    if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), 0) == 0) {
        return {};
    }
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
        return failure(errno);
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

std::optional<std::uint64_t> freeSpace(const std::string& directory) {
    struct statvfs info {};
    if (::statvfs(directory.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::uint64_t(info.f_bavail) * info.f_frsize;
}

}  // namespace corvane::os
