#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileLock.h"

// An open file description lock (fcntl's F_OFD_SETLK): it belongs to the open
// file, not to the process, so that a second lock taken in this process (by
// another thread, or by the window beside a restore) conflicts as one from
// another process does, and closing some other descriptor of the same file
// releases nothing, as it would a classic fcntl lock. Unlike flock, it is a
// POSIX byte-range lock, which NFS carries to the server. Where the system
// has no such lock, flock serves.
namespace corvane::os {

bool FileLock::openFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_reason = std::strerror(errno);
        return false;
    }
    m_handle = fd;
    return true;
}

FileLock::State FileLock::tryLock(Mode mode) {
    const int fd = static_cast<int>(m_handle);
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = mode == Mode::Shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    const bool busy = !locked && (errno == EAGAIN || errno == EACCES);
#else
    const bool locked = ::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
    const bool busy = !locked && errno == EWOULDBLOCK;
#endif
    if (locked) {
        return State::Held;
    }
    if (busy) {
        return State::Busy;
    }
    m_reason = std::strerror(errno);
    return State::Failed;
}

void FileLock::closeFile() {
    ::close(static_cast<int>(m_handle));
}

}  // namespace corvane::os
