#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/Copy.h"
#include "platform/PathRules.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

namespace {

using posix::Descriptor;
using posix::failure;

// Copies the first `size` bytes of `in`, fewer if it ends before, to `out`
// inside the kernel: copy_file_range, or sendfile where the file systems do
// not allow that. A `size` of 0 (unknown) copies up to the end. Stopping at
// the size spares the call that would only find the end, and keeps bytes
// appended meanwhile out of the copy. Adds the bytes copied to `copied`;
// returns 0 or the error.
int kernelCopy(int in, int out, off_t size, off_t& copied) {
    constexpr off_t Chunk = off_t(1) << 30;
    bool useSendfile = false;
    while (size == 0 || copied < size) {
        const auto wanted =
            static_cast<std::size_t>(size == 0 ? Chunk : std::min(Chunk, size - copied));
        const ssize_t count = useSendfile ? ::sendfile(out, in, nullptr, wanted)
                                          : ::copy_file_range(in, nullptr, out, nullptr, wanted, 0);
        if (count > 0) {
            copied += count;
            continue;
        }
        if (count == 0) {
            return 0;
        }
        if (errno == EINTR) {
            continue;
        }
        if (!useSendfile &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            useSendfile = true;
            continue;
        }
        return errno;
    }
    return 0;
}

// Writes the open source's bytes, permission bits and modification time into
// the open, empty destination.
OsResult copyContents(int in, const struct stat& source, int out) {
    off_t copied = 0;
    if (const int error = kernelCopy(in, out, source.st_size, copied)) {
        return failure(error);
    }
    // A source that shrank while it was copied gave an incomplete copy.
    if (copied < source.st_size) {
        return failure("The source file shrank while it was copied");
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (::fchmod(out, source.st_mode & 07777) != 0 || ::futimens(out, times) != 0) {
        return failure(errno);
    }
    return {};
}

// Whether the existing game-directory entry `existing` may be replaced by a
// copy of `source`. A link is replaced by the file itself, wherever it leads.
OsResult checkReplaceable(const struct stat& existing, const struct stat& source,
                          ReadOnlyDestination readOnly) {
    if (S_ISLNK(existing.st_mode)) {
        return {};
    }
    if (S_ISDIR(existing.st_mode)) {
        return failure(EISDIR);
    }
    if (!S_ISREG(existing.st_mode)) {
        return failure("Not a regular file");
    }
    if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        return failure("Source and destination are the same file");
    }
    if (readOnly == ReadOnlyDestination::Refuse && !posix::hasWriteBits(existing.st_mode)) {
        return failure(EACCES);
    }
    return {};
}

// Copies over the destination itself, for a game directory that takes no new
// files: the destination must still be the regular file `existing` was, and
// have no other name that the write would change too (a kept original).
// Fills `written` with what it left.
OsResult copyInPlace(int in, const struct stat& source, const std::string& destination,
                     const struct stat& existing, struct stat& written) {
    Descriptor out(::open(destination.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (out.get() < 0 || ::fstat(out.get(), &opened) != 0) {
        return failure(errno);
    }
    if (opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) {
        return failure("The destination changed while it was copied");
    }
    if (opened.st_nlink > 1) {
        return failure("The destination has other names (hard links) that the copy would change");
    }
    if (::ftruncate(out.get(), 0) != 0) {
        return failure(errno);
    }
    OsResult result = copyContents(in, source, out.get());
    if (result && ::fstat(out.get(), &written) != 0) {
        result = failure(errno);
    }
    if (!out.close() && result) {
        result = failure(errno);
    }
    return result;
}

// Whether new files may be made in `directory`: write bits count even where
// the system would let the user write anyway, as for a copy beside.
OsResult takesNewFiles(const std::string& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        return failure(errno);
    }
    return posix::hasWriteBits(info.st_mode) ? OsResult{} : failure(EACCES);
}

// For a destination that does not exist: copies into an unnamed file in
// `directory` and names it only once complete, so that a copy that fails or
// is killed leaves nothing behind, and the directory gains one entry where a
// copy beside it would add a temporary name and rename it. A file of that
// name that appeared meanwhile is left as it is. Empty when the file system
// makes no unnamed files, before anything is read. Fills `written` with what
// it left.
std::optional<OsResult> copyToNewName(int in, const struct stat& source,
                                      const std::string& directory, const std::string& destination,
                                      struct stat& written) {
    // An unnamed file is named through its entry in /proc, which a chroot
    // may lack.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (!procMounted) {
        return std::nullopt;
    }
    Descriptor out(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return std::nullopt;
        }
        return failure(errno);
    }
    OsResult result = copyContents(in, source, out.get());
    if (result && ::fstat(out.get(), &written) != 0) {
        result = failure(errno);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(out.get());
    if (result &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        result = failure(errno);
    }
    if (!out.close() && result) {
        result = failure(errno);
    }
    return result;
}

// Copies to a new file beside the destination, which replaces it only once
// complete, so that a failure leaves the previous file as it was; or, where
// the directory takes no new files, over an `existing` destination in place.
OsResult copyBeside(int in, const struct stat& source, const std::string& destination,
                    const std::optional<struct stat>& existing, struct stat& written) {
    std::string newPath;
    Descriptor out(posix::createBeside(destination, S_IRUSR | S_IWUSR, newPath));
    if (out.get() < 0) {
        const int error = errno;
        if (!existing || !S_ISREG(existing->st_mode) || !posix::isPermissionError(error)) {
            return failure(error);
        }
        return copyInPlace(in, source, destination, *existing, written);
    }
    OsResult result = copyContents(in, source, out.get());
    // The status before the rename: the rename keeps the file, its size and
    // times.
    if (result && ::fstat(out.get(), &written) != 0) {
        result = failure(errno);
    }
    if (!out.close() && result) {
        result = failure(errno);
    }
    if (result && ::rename(newPath.c_str(), destination.c_str()) != 0) {
        result = failure(errno);
    }
    if (!result) {
        ::unlink(newPath.c_str());
    }
    return result;
}

// Copies the regular file open as `in` to `destination` in `directory`;
// `takesNew` tells whether the directory takes new files.
OsResult copyOpened(int in, const struct stat& source, const std::string& directory,
                    const std::string& destination, bool seenFree, ReadOnlyDestination readOnly,
                    const OsResult& takesNew, struct stat& written) {
    // A destination seen free is linked without another look: linking fails
    // on a name taken meanwhile.
    std::optional<struct stat> existing;
    const auto look = [&]() -> OsResult {
        struct stat info {};
        if (::lstat(destination.c_str(), &info) == 0) {
            existing = info;
            return checkReplaceable(info, source, readOnly);
        }
        return errno == ENOENT ? OsResult{} : failure(errno);
    };
    if (!seenFree) {
        if (OsResult refused = look(); !refused) {
            return refused;
        }
    }
    if (!existing) {
        if (!takesNew) {
            return takesNew;
        }
        if (std::optional<OsResult> result =
                copyToNewName(in, source, directory, destination, written)) {
            // A copy that found the name taken says by what, as a look
            // before it would have.
            if (!*result && seenFree) {
                if (OsResult refused = look(); !refused) {
                    return refused;
                }
            }
            return *result;
        }
        // No unnamed files here: a copy beside replaces what it finds.
        if (seenFree) {
            if (OsResult refused = look(); !refused) {
                return refused;
            }
        }
    }
    return copyBeside(in, source, destination, existing, written);
}

// Reads the status of the open source, which must be a regular file.
OsResult readSource(int in, struct stat& info) {
    if (in < 0 || ::fstat(in, &info) != 0) {
        return failure(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return failure(EISDIR);
    }
    return S_ISREG(info.st_mode) ? OsResult{} : failure("Not a regular file");
}

OsResult copyTo(const std::string& source, const std::string& directory,
                const std::string& destination, bool seenFree, ReadOnlyDestination readOnly,
                const OsResult& takesNew, CopiedFile* copied) {
    // Non-blocking, so that a FIFO given as the source cannot hang the copy.
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (OsResult readable = readSource(in.get(), info); !readable) {
        return readable;
    }
    struct stat written {};
    OsResult result =
        copyOpened(in.get(), info, directory, destination, seenFree, readOnly, takesNew, written);
    if (result && copied != nullptr) {
        *copied = {posix::statusOf(info), posix::statusOf(written)};
    }
    return result;
}

}  // namespace

OsResult copyFile(const std::string& source, const std::string& destination,
                  ReadOnlyDestination readOnly, CopiedFile* copied) {
    const std::string directory = path::directoryOf(destination);
    return copyTo(source, directory, destination, false, readOnly, takesNewFiles(directory),
                  copied);
}

struct CopyInto::Directories {
    OsResult takesNewFiles;  // whether new files may be made in the directory
};

CopyInto::CopyInto(std::string directory)
    : m_directory(std::move(directory)),
      m_directories(
          new Directories{takesNewFiles(m_directory.empty() ? std::string(".") : m_directory)}) {}

CopyInto::~CopyInto() = default;

OsResult CopyInto::copy(const std::string& source, const std::string& name, bool seenFree,
                        ReadOnlyDestination readOnly, CopiedFile* copied) const {
    return copyTo(source, m_directory.empty() ? std::string(".") : m_directory, m_directory + name,
                  seenFree, readOnly, m_directories->takesNewFiles, copied);
}

}  // namespace corvane::os
