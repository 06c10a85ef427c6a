/*
 * Reads existing files, writes new ones that may contain holes, and changes directories and
 * permission bits, all through POSIX and Linux calls. SeekableFile and NewFile each own one
 * descriptor, which their destructors close. A NewFile takes writes and skips in file order and
 * must then be closed explicitly, since only close gives a trailing hole its length, sets the
 * modification time and reports late errors. Failures come back as the system's reason, taken from
 * errno before another call can change it.
 */
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ArchiveFile.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

using posix::failure;

namespace {

int fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

std::unique_ptr<SeekableFile> SeekableFile::open(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before the check for
    // a regular file could turn it down.
    posix::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return nullptr;
    }
    ::fcntl(file.get(), F_SETFL, 0);  // blocking reads again; the open did not wait
    // release hands the descriptor over to the new object, whose destructor closes it.
    return std::unique_ptr<SeekableFile>(
        new SeekableFile(file.release(), static_cast<std::uint64_t>(info.st_size)));
}

SeekableFile::~SeekableFile() {
    ::close(fd(m_handle));
}

// Repeats a read that a signal interrupted. The result may be less than `size`; 0 means the end
// and -1 an error, with errno set.
std::int64_t SeekableFile::read(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd(m_handle), buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::int64_t SeekableFile::seek(std::int64_t offset, int whence) {
    return ::lseek(fd(m_handle), offset, whence);
}

std::unique_ptr<NewFile> NewFile::create(const std::string& path, bool executable,
                                         std::string& reason) {
    // O_EXCL makes an existing name an error, even a dangling link, so nothing is overwritten. The
    // process's umask still takes bits away from the mode.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              executable ? 0777 : 0666);
    if (handle < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<NewFile>(new NewFile(handle));
}

NewFile::~NewFile() {
    if (m_handle >= 0) {
        ::close(fd(m_handle));
    }
}

bool NewFile::write(const char* bytes, std::size_t size, std::string& reason) {
    // Only a write with bytes ends a hole; an empty one puts nothing after it.
    m_endsInHole = m_endsInHole && size == 0;
    return posix::writeAll(fd(m_handle), bytes, size, reason);
}

bool NewFile::skip(std::uint64_t size, std::string& reason) {
    // Moving past the end leaves the file's length alone; the gap becomes a hole, read as zeros,
    // once something is written after it.
    if (::lseek(fd(m_handle), static_cast<off_t>(size), SEEK_CUR) < 0) {
        reason = std::strerror(errno);
        return false;
    }
    m_endsInHole = m_endsInHole || size > 0;
    return true;
}

OsResult NewFile::close(std::optional<UnixTime> modified) {
    const int handle = fd(m_handle);
    // Cleared before any step can fail, so that the destructor does not close the descriptor a
    // second time.
    m_handle = -1;
    // After 10 bytes written and 90 skipped the offset is 100 but the length still 10; ftruncate
    // extends it to 100. This comes before the time is set, as changing the length updates the
    // modification time.
    if (m_endsInHole) {
        const off_t length = ::lseek(handle, 0, SEEK_CUR);
        if (length < 0 || ::ftruncate(handle, length) != 0) {
            OsResult extended = failure(errno);
            ::close(handle);
            return extended;
        }
    }
    bool timed = true;
    if (modified) {
        const struct timespec times[2] = {
            {0, UTIME_OMIT}, {static_cast<time_t>(modified->seconds), modified->nanoseconds}};
        timed = ::futimens(handle, times) == 0;
    }
    // Kept because close may change errno; it is used only when setting the time failed, and an
    // error from close is reported first.
    const int error = errno;
    if (::close(handle) != 0) {
        return failure(errno);
    }
    return timed ? OsResult{} : failure(error);
}

UnixTime unixTimeOf(std::int64_t modified) {
    constexpr std::int64_t PerSecond = 1'000'000'000;
    std::int64_t seconds = modified / PerSecond;
    std::int64_t nanoseconds = modified % PerSecond;
    // Division rounds toward zero, but a timespec needs nanoseconds from 0 to 999,999,999: -1
    // gives 0 and -1 at first, then -1 second and 999,999,999.
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += PerSecond;
    }
    return {seconds, static_cast<std::int32_t>(nanoseconds)};
}

namespace {

// Whether the file system lacks the flag renameat2 was given.
bool flagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

bool isExecutable(const FileStatus& status) {
    return (status.permissions & 0111) != 0;
}

OsResult setExecutable(const std::string& path, bool executable) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return failure(errno);
    }
    // Shifting the read bits by two turns them into execute bits, so only those who may read may
    // execute: 0644 becomes 0755, and 0600 becomes 0700. Turning it off clears all three.
    const mode_t mode =
        executable ? info.st_mode | ((info.st_mode & 0444) >> 2) : info.st_mode & ~mode_t(0111);
    // The mask drops the file-type bits that st_mode also holds.
    if (mode != info.st_mode && ::chmod(path.c_str(), mode & 07777) != 0) {
        return failure(errno);
    }
    return {};
}

OsResult renameDirectory(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE refuses an existing `to`, even an empty directory,
    // which rename would replace.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (!flagUnsupported(errno)) {
        return failure(errno);
    }
    struct stat info {};
    // lstat, so that a link leading nowhere counts as existing too.
    if (::lstat(to.c_str(), &info) == 0) {
        return failure(EEXIST);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failure(errno);
    }
    return {};
}

std::optional<OsResult> exchangeDirectories(const std::string& a, const std::string& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        return OsResult{};
    }
    // Nothing, as opposed to a failure, tells the caller that the swap is not available here.
    if (flagUnsupported(errno)) {
        return std::nullopt;
    }
    return failure(errno);
}

OsResult removeTree(const std::string& path) {
    std::error_code error;
    // A path that does not exist is no error, so removing it succeeds.
    std::filesystem::remove_all(path, error);  // removes links, never what they lead to
    if (error) {
        return failure(error.message());
    }
    return {};
}

Utf8ArchiveNames::Utf8ArchiveNames() {
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 != nullptr) {
        m_locale = utf8;
        // uselocale changes the calling thread only, so the object must be destroyed on the thread
        // that made it. Without the locale, the thread keeps the one it has.
        m_previous = ::uselocale(utf8);
    }
}

Utf8ArchiveNames::~Utf8ArchiveNames() {
    // The previous locale goes back first, since a locale still in use must not be freed.
    if (m_locale != nullptr) {
        ::uselocale(static_cast<locale_t>(m_previous));
        ::freelocale(static_cast<locale_t>(m_locale));
    }
}

}  // namespace corvane::os
