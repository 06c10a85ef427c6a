#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/FileStatus.h"
#include "platform/FilesPosix.h"

namespace corvane::os {

namespace {

// The status of `name` relative to the directory `directoryFd` (or AT_FDCWD).
std::optional<FileStatus> statusAt(int directoryFd, const char* name, Links links) {
    struct stat info {};
    const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(directoryFd, name, &info, flags) != 0 || !S_ISREG(info.st_mode)) {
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

}  // namespace

std::optional<FileStatus> regularFileStatus(const std::string& path, Links links) {
    return statusAt(AT_FDCWD, path.c_str(), links);
}

std::vector<std::optional<FileStatus>> regularFileStatuses(const std::string& directory,
                                                           const std::vector<std::string>& names,
                                                           Links links) {
    std::vector<std::optional<FileStatus>> statuses(names.size());
    const posix::Descriptor opened(
        directory.empty() ? -1 : ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory.empty() && opened.get() < 0) {
        return statuses;  // nothing can be found in it
    }
    const int directoryFd = directory.empty() ? AT_FDCWD : opened.get();
    const auto lookUp = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            statuses[i] = statusAt(directoryFd, names[i].c_str(), links);
        }
    };
    // Each lookup is a system call of its own and they are independent: many
    // share the cores, a slice of the names each. Where a helper thread
    // cannot be started, this one looks up the rest.
    constexpr std::size_t SliceAtLeast = 256;
    const std::size_t slices = std::clamp<std::size_t>(
        names.size() / SliceAtLeast, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> helpers;
    std::size_t mine = names.size();  // this thread looks up the names before it
    for (std::size_t slice = slices - 1; slice > 0; --slice) {
        const std::size_t begin = names.size() * slice / slices;
        try {
            helpers.emplace_back(lookUp, begin, mine);
        } catch (const std::system_error&) {
            break;
        }
        mine = begin;
    }
    lookUp(0, mine);
    helpers.clear();  // joins them
    return statuses;
}

}  // namespace corvane::os
