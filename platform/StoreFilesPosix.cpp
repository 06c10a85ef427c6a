#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FilesPosix.h"
#include "platform/StoreFiles.h"

namespace corvane::os {

using posix::failure;

OsResult linkOrCopy(const std::string& existing, const std::string& path) {
    if (::link(existing.c_str(), path.c_str()) == 0) {
        return {};
    }
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
        return failure(errno);
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        return failure(EEXIST);
    }
    return copyFile(existing, path);
}

OsResult moveReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return {};
    }
    if (errno != EXDEV) {
        return failure(errno);
    }
    if (OsResult copied = copyFile(from, to); !copied) {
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
