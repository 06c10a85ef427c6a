#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/FileStatus.h"
#include "platform/OsResult.h"

// File helpers that the POSIX services share: replacing a file by a new one
// made beside it, and what "beside" means for a link.
namespace corvane::os::posix {

inline OsResult failure(std::string reason) {
    return {false, std::move(reason)};
}

inline OsResult failure(int error) {
    return failure(std::strerror(error));
}

// Writes all of `bytes` to `fd`, again after a short write or a signal;
// false with `reason` when a write fails.
bool writeAll(int fd, const char* bytes, std::size_t size, std::string& reason);

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor over; it is no longer closed here.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now, reporting whether that succeeded.
    bool close();

private:
    int m_fd;
};

// A file or directory without any write bit is read-only for everybody, root
// included, as the read-only attribute is on Windows.
inline bool hasWriteBits(mode_t mode) {
    return (mode & 0222) != 0;
}

// The status that `info` tells of a regular file or a link.
FileStatus statusOf(const struct stat& info);

// What the symbolic link `path` holds; nothing when it is no link or cannot
// be read.
std::optional<std::string> readLink(const std::string& path);

// The file that `path` names once symbolic links in its last part are
// followed, whether or not that file exists. `path` itself when it is no
// link or the links cannot be read.
std::string followLinks(const std::string& path);

// A new, empty file beside `target` (in its directory, under a name of the
// form replacementTarget recognises), open for writing with the given mode.
// Returns the descriptor and stores the name in `newPath`, or returns -1 with
// errno set. A directory without write bits takes no new file, root included.
int createBeside(const std::string& target, mode_t mode, std::string& newPath);

// The name of the file that `name` was made for by createBeside; nothing
// when `name` is not of the form createBeside makes.
std::optional<std::string> replacementTarget(const std::string& name);

// Whether creating a file beside the target failed for lack of permission,
// so that the target may be rewritten in place instead.
inline bool isPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

}  // namespace corvane::os::posix
