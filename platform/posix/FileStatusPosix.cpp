/*
 * Looks up the status of one path, or of many names in one directory, through the same helper,
 * which accepts regular files and links and gives nullopt for everything else, failures included.
 * For many names the directory is opened once and each name is resolved relative to that
 * descriptor.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileStatus.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

namespace {

// The status of `name` relative to the directory `directoryFd` (or AT_FDCWD).
std::optional<FileStatus> statusAt(int directoryFd, const char* name, Links links) {
    struct stat info {};
    const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // When links are followed, a dangling link makes fstatat fail and so has no status; otherwise
    // the link itself is described.
    if (::fstatat(directoryFd, name, &info, flags) != 0 ||
        !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
        return std::nullopt;
    }
    return posix::statusOf(info);
}

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path, Links links) {
    return statusAt(AT_FDCWD, path.c_str(), links);
}

std::vector<std::optional<FileStatus>> fileStatuses(const std::string& directory,
                                                    const std::vector<std::string>& names,
                                                    Links links) {
    std::vector<std::optional<FileStatus>> statuses(names.size());
    const posix::Descriptor opened(
        directory.empty() ? -1 : ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory.empty() && opened.get() < 0) {
        return statuses;  // nothing can be found in it
    }
    // An empty directory name means the current directory, so -1 in `opened` is no error then.
    const int directoryFd = directory.empty() ? AT_FDCWD : opened.get();
    for (std::size_t i = 0; i < names.size(); ++i) {
        statuses[i] = statusAt(directoryFd, names[i].c_str(), links);
    }
    return statuses;
}

}  // namespace corvane::os
