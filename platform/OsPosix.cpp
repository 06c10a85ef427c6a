/*
 * Wraps POSIX calls for the current directory, for reading files and for replacing a file in one
 * step. ReplacingWriter fills a new file beside the target, and commit renames it over the target;
 * a writer destroyed before that removes the new file and leaves the target as it was. Both file
 * classes own their descriptor, with -1 for none. Failing to open gives null, while later failures
 * throw IoError.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/IoError.h"
#include "platform/Os.h"

namespace corvane::os {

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
    // The umask can only be read by setting it, so it is put back at once; 022 gives 0666 & ~022 =
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file without write bits is read-only for everybody, root included, as the
// read-only attribute is on Windows.
bool isReadOnly(const struct stat& info) {
    return (info.st_mode & 0222) == 0;
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    // ERANGE means the buffer was too small, so it doubles, from 4096 to 8192 and so on. Other
    // errors, such as a deleted current directory, give an empty string.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool setCurrentDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

bool directoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::unique_ptr<ReadFile> ReadFile::open(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        return nullptr;
    }
    return std::unique_ptr<ReadFile>(new ReadFile(handle, path));
}

std::unique_ptr<ReadFile> ReadFile::openForUpdate(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (handle < 0) {
        return nullptr;
    }
    // Owned before the checks, so that the null return below closes the descriptor. The mode is
    // checked because root can open a file without write bits for writing.
    auto file = std::unique_ptr<ReadFile>(new ReadFile(handle, path));
    struct stat info {};
    if (::fstat(handle, &info) != 0 || isReadOnly(info)) {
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
    // Cleared before closing, so that the destructor does not close the same number again when
    // this throws.
    m_handle = -1;
    if (::close(handle) != 0) {
        throw IoError("close", m_path, errorText(errno));
    }
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::tryOpen(const std::string& path,
                                                          std::string& reason) {
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && isReadOnly(existing)) {
        reason = errorText(EACCES);
        return nullptr;
    }
    // In the target's own directory, since rename cannot cross file systems; mkostemp puts the
    // real name in place of the X's.
    std::string newPath = path + ".XXXXXX";
    const int handle = ::mkostemp(newPath.data(), O_CLOEXEC);
    if (handle < 0) {
        reason = errorText(errno);
        return nullptr;
    }
    ::fchmod(handle, newFileMode(exists ? &existing : nullptr));
    return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(handle, path, std::move(newPath)));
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
        // A write may take only a part: after 3 of 10 bytes the loop goes on with the other 7.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReplacingWriter::commit() {
    const int handle = fd(m_handle);
    // The bytes are flushed before the rename, so that a crash does not leave the target's name on
    // a file with missing contents.
    if (::fsync(handle) != 0) {
        throw IoError("write", m_path, errorText(errno));
    }
    m_handle = -1;
    if (::close(handle) != 0) {
        throw IoError("close", m_path, errorText(errno));
    }
    if (::rename(m_newPath.c_str(), m_path.c_str()) != 0) {
        throw IoError("replace", m_path, errorText(errno));
    }
    // From here the destructor has nothing to remove; when an earlier step throws, it still
    // unlinks the new file.
    m_newPath.clear();
    // Make the rename itself durable.
    const int directory = ::open(directoryOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

}  // namespace corvane::os
