#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PartialFile.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

std::unique_ptr<PartialFile> PartialFile::open(const std::string& path, std::string& reason) {
    posix::Descriptor file(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "Not a regular file";
        return nullptr;
    }
    // O_NONBLOCK, which kept the open of a FIFO from waiting, changes
    // nothing for a regular file's writes.
    return std::unique_ptr<PartialFile>(
        new PartialFile(file.release(), static_cast<std::uint64_t>(info.st_size)));
}

PartialFile::~PartialFile() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle));
    }
}

bool PartialFile::write(const char* bytes, std::size_t size, std::string& reason) {
    if (!posix::writeAll(static_cast<int>(m_handle), bytes, size, reason)) {
        return false;
    }
    m_size += size;
    return true;
}

bool PartialFile::truncate(std::string& reason) {
    if (::ftruncate(static_cast<int>(m_handle), 0) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    m_size = 0;
    return true;
}

OsResult PartialFile::close() {
    const int handle = static_cast<int>(m_handle);
    m_handle = -1;
    return ::close(handle) == 0 ? OsResult{} : posix::failure(errno);
}

}  // namespace corvane::os
