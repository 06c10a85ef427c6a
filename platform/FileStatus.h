#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the file system tells about a regular file, or a symbolic link that is
// not followed, without opening it: enough for the copy's quick check and for
// keeping a game file aside.
namespace corvane::os {

struct FileStatus {
    std::uint64_t size = 0;
    // Nanoseconds since 1970 on POSIX; 100-nanosecond ticks since 1601 on Windows.
    std::int64_t modified = 0;
    // When its status last changed (the inode's change time), in the same
    // unit; 0 where the system keeps none.
    std::int64_t changed = 0;
    // The permission bits on POSIX; the read-only attribute on Windows.
    unsigned permissions = 0;
    // Which file it is: device and inode, or volume serial and file index.
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    // A symbolic link itself (POSIX), not the file it leads to.
    bool isLink = false;

    bool isSameFileAs(const FileStatus& other) const {
        return volume == other.volume && index == other.index;
    }
    // rsync's quick check: same size, modification time and permissions; a
    // link never looks like a file.
    bool looksLike(const FileStatus& other) const {
        return size == other.size && modified == other.modified &&
               permissions == other.permissions && isLink == other.isLink;
    }
};

enum class Links { Follow, DoNotFollow };

// The status of the regular file at `path`, following a link there; or, not
// following, of the regular file or the link itself. Nothing when there is
// no such file or it is anything else (a directory, a device).
std::optional<FileStatus> fileStatus(const std::string& path, Links links);

// The statuses of the files `names` (bare names) in `directory`, in their
// order, as fileStatus gives them; with `directory` empty, of the
// paths `names`. Cheaper per file than fileStatus of each full path:
// the system looks up the directory once, then only each name.
std::vector<std::optional<FileStatus>> fileStatuses(const std::string& directory,
                                                    const std::vector<std::string>& names,
                                                    Links links);

}  // namespace corvane::os
