#include <sys/stat.h>

#include "platform/FileStatus.h"

namespace corvane::os {

std::optional<FileStatus> regularFileStatus(const std::string& path, Links links) {
    struct stat info {};
    const int result =
        links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (result != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileStatus status;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.permissions = info.st_mode & 07777;
    status.volume = info.st_dev;
    status.index = info.st_ino;
    return status;
}

}  // namespace corvane::os
