/*
 * Builds the parts of replacing a file by way of a new one. A caller resolves the target with
 * followLinks, has createBeside reserve a new name in the target's directory, fills that file and
 * renames it over the target. createBeside and replacementTarget share one name pattern, so a
 * leftover can be traced back to its target; a change to the pattern must reach both. Failures
 * come back as -1, false or nothing, with errno or a reason string for the cause.
 */
#include "platform/posix/FilesPosix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/PathRules.h"

namespace corvane::os::posix {

namespace {

// What createBeside puts between the target's name and mkostemp's six
// random letters and digits.
constexpr std::string_view ReplacementMark = ".corvane-";
constexpr std::size_t RandomPartSize = 6;

std::string replacementPrefix(std::string_view target) {
    // Appended piece by piece: GCC 12 at -O3 takes "." + ... for an overlap.
    std::string prefix(".");
    prefix += target;
    prefix += ReplacementMark;
    return prefix;
}

}  // namespace

bool writeAll(int fd, const char* bytes, std::size_t size, std::string& reason) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            return false;
        }
        // A short write moves on by what was taken: 3 of 10 bytes written leaves 7 for the next
        // round.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

Descriptor::~Descriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool Descriptor::close() {
    // The member becomes -1 before the close, so the destructor does not close the same number
    // again, even when this close fails.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

FileStatus statusOf(const struct stat& info) {
    FileStatus status;
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Whole nanoseconds since the epoch: 2 s and 5 ns give 2'000'000'005.
    status.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.changed = std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    status.permissions = info.st_mode & 07777;
    status.volume = info.st_dev;
    status.index = info.st_ino;
    status.isLink = S_ISLNK(info.st_mode);
    return status;
}

std::optional<std::string> readLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return std::nullopt;
    }
    std::vector<char> buffer(static_cast<std::size_t>(std::max<off_t>(info.st_size, 255)) + 1);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long text without an error, so a completely filled buffer counts as
    // unreadable. The extra byte above lets a text of exactly st_size bytes still pass.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    // As many links as the kernel follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        const std::optional<std::string> read = readLink(current);
        if (!read) {
            break;
        }
        const std::string& link = *read;
        if (link.starts_with('/')) {
            current = link;
        } else {
            // A relative link counts from the folder that holds it: /data/x holding ../y becomes
            // /data/../y.
            current = path::directoryOf(current);
            current += '/';
            current += link;
        }
    }
    return current;
}

int createBeside(const std::string& target, mode_t mode, std::string& newPath) {
    const std::string directory = path::directoryOf(target);
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        return -1;
    }
    if (!hasWriteBits(info.st_mode)) {
        errno = EACCES;
        return -1;
    }
    newPath = directory + "/" + replacementPrefix(path::fileNamePart(target)) +
              std::string(RandomPartSize, 'X');
    // mkostemp writes the chosen characters over the X's in newPath itself.
    Descriptor created(::mkostemp(newPath.data(), O_CLOEXEC));
    if (created.get() < 0) {
        return -1;
    }
    // mkostemp makes the file readable and writable by its owner only.
    if (mode != (S_IRUSR | S_IWUSR) && ::fchmod(created.get(), mode) != 0) {
        // Kept because unlink may overwrite errno, which the caller reads.
        const int error = errno;
        ::unlink(newPath.c_str());
        errno = error;
        return -1;
    }
    return created.release();
}

std::optional<std::string> replacementTarget(const std::string& name) {
    // "." + target + ReplacementMark + the random part, the target not empty.
    const std::size_t fixedSize = 1 + ReplacementMark.size() + RandomPartSize;
    if (name.size() <= fixedSize || !name.starts_with('.')) {
        return std::nullopt;
    }
    // Measured from the end, so a target whose own name contains the mark still works. For
    // .a.txt.corvane-Ab12Cd, 21 characters long, markAt is 6 and the result is a.txt.
    const std::size_t markAt = name.size() - RandomPartSize - ReplacementMark.size();
    const bool randomPart = std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(markAt + ReplacementMark.size()), name.end(),
        [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
    if (!randomPart || name.compare(markAt, ReplacementMark.size(), ReplacementMark) != 0) {
        return std::nullopt;
    }
    return name.substr(1, markAt - 1);
}

}  // namespace corvane::os::posix
