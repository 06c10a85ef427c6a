#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Copy.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

using posix::failure;

namespace {

std::string errorText(int error) {
    return std::strerror(error);
}

int fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Permission bits for a new file: the target's when it exists, else the
// default that the umask leaves.
mode_t newFileMode(const struct stat* existing) {
    if (existing != nullptr) {
        return existing->st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file without write bits is read-only for everybody, root included, as the
// read-only attribute is on Windows.
bool isReadOnly(const struct stat& info) {
    return (info.st_mode & 0222) == 0;
}

// Opens `path` as a data file is read: without blocking, so that a FIFO
// cannot hang the open, and only when it is a regular file once links are
// followed (a FIFO, a device or a directory counts as a file that cannot be
// opened). Returns the descriptor, in blocking mode again, or -1. Of the
// flags that F_SETFL sets, the open asked for O_NONBLOCK only, so clearing
// them all needs no F_GETFL first.
int openRegular(const std::string& path, int access, struct stat& info) {
    posix::Descriptor file(::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(file.get(), F_SETFL, 0) != 0) {
        return -1;
    }
    return file.release();
}

std::string notReplaceableReason(const struct stat& info) {
    return S_ISDIR(info.st_mode) ? errorText(EISDIR) : "Not a regular file";
}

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

// A copy of `from` at `to`, replacing it whatever its mode: of the link
// itself where `from` is one.
OsResult copyEntry(const std::string& from, const std::string& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return copyLink(from, to);
    }
    return copyFile(from, to, ReadOnlyDestination::Replace);
}

}  // namespace

std::unique_ptr<ReadFile> ReadFile::open(const std::string& path) {
    struct stat info {};
    const int handle = openRegular(path, O_RDONLY, info);
    if (handle < 0) {
        return nullptr;
    }
    return std::unique_ptr<ReadFile>(new ReadFile(handle, path));
}

std::unique_ptr<ReadFile> ReadFile::openForUpdate(const std::string& path) {
    struct stat info {};
    const int handle = openRegular(path, O_RDWR, info);
    if (handle < 0) {
        return nullptr;
    }
    auto file = std::unique_ptr<ReadFile>(new ReadFile(handle, path));
    if (isReadOnly(info)) {
        return nullptr;
    }
    return file;
}

ReadFile::~ReadFile() {
    if (m_handle >= 0) {
        ::close(fd(m_handle));
    }
}

std::size_t ReadFile::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd(m_handle), buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoError("read", m_path, errorText(errno));
        }
    }
}

void ReadFile::close() {
    const int handle = fd(m_handle);
    m_handle = -1;
    if (::close(handle) != 0) {
        throw IoError("close", m_path, errorText(errno));
    }
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::tryOpen(const std::string& path,
                                                          std::string& reason, InPlace rewrite) {
    // A link stays in place: the file it leads to is the one replaced.
    const std::string target = posix::followLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        reason = notReplaceableReason(existing);
        return nullptr;
    }
    if (exists && isReadOnly(existing)) {
        reason = errorText(EACCES);
        return nullptr;
    }
    std::string newPath;
    const int handle =
        posix::createBeside(target, newFileMode(exists ? &existing : nullptr), newPath);
    if (handle >= 0) {
        return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(handle, target, newPath));
    }
    const int error = errno;
    reason = errorText(error);
    if (!exists || !posix::isPermissionError(error) || rewrite == InPlace::Never) {
        return nullptr;
    }
    // No new file can be made beside it, but the file itself is writable:
    // rewrite it in place, truncating it first.
    const int inPlace =
        ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (inPlace < 0) {
        reason = errorText(errno);
        return nullptr;
    }
    return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(inPlace, target, {}));
}

ReplacingWriter::~ReplacingWriter() {
    if (m_handle >= 0) {
        ::close(fd(m_handle));
    }
    if (!m_newPath.empty()) {
        ::unlink(m_newPath.c_str());
    }
}

void ReplacingWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd(m_handle), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError("write", m_path, errorText(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReplacingWriter::commit() {
    const int handle = fd(m_handle);
    if (::fsync(handle) != 0) {
        throw IoError("write", m_path, errorText(errno));
    }
    m_handle = -1;
    if (::close(handle) != 0) {
        throw IoError("close", m_path, errorText(errno));
    }
    if (m_newPath.empty()) {
        return;  // rewritten in place
    }
    if (::rename(m_newPath.c_str(), m_path.c_str()) != 0) {
        throw IoError("replace", m_path, errorText(errno));
    }
    m_newPath.clear();
    // Make the rename itself durable.
    const posix::Descriptor directory(
        ::open(path::directoryOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
}

OsResult linkOrCopy(const std::string& existing, const std::string& path, KeepAs keepAs) {
    if (keepAs == KeepAs::LinkWherePossible) {
        // A link to a symbolic link, not to what it leads to.
        if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), 0) == 0) {
            return {};
        }
        if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
            return failure(errno);
        }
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

std::string replacedFile(const std::string& path) {
    return posix::followLinks(path);
}

OsResult removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return failure(errno);
    }
    return {};
}

void removeStaleReplacements(const std::string& path) {
    const std::string target = posix::followLinks(path);
    const std::string name(path::fileNamePart(target));
    removeStaleReplacementsIn(path::directoryOf(target),
                              [&](const std::string& of) { return of == name; });
}

void removeStaleReplacementsIn(const std::string& directory,
                               const std::function<bool(const std::string&)>& isTarget) {
    DIR* const handle = ::opendir(directory.c_str());
    if (handle == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(handle)) {
        const auto target = posix::replacementTarget(entry->d_name);
        struct stat info {};
        if (target && isTarget(*target) &&
            ::fstatat(::dirfd(handle), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
            ::unlinkat(::dirfd(handle), entry->d_name, 0);
        }
    }
    ::closedir(handle);
}

}  // namespace corvane::os
