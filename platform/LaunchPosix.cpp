#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Launch.h"
#include "platform/PathRules.h"

namespace corvane::os {

namespace {

OsResult failure(std::string reason) {
    return {false, std::move(reason)};
}

OsResult failure(int error) {
    return failure(std::strerror(error));
}

// A file or directory without any write bit is read-only for everybody, root
// included, as the read-only attribute is on Windows.
bool hasWriteBits(mode_t mode) {
    return (mode & 0222) != 0;
}

std::string directoryOf(const std::string& path) {
    const std::size_t nameStart = path.size() - path::fileNamePart(path).size();
    return nameStart == 0 ? "." : path.substr(0, nameStart);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, reporting the result.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// Copies everything from the current offset of `in` to `out` inside the
// kernel: copy_file_range, or sendfile where the file systems do not allow
// that. Returns 0 or the error.
int kernelCopy(int in, int out) {
    constexpr std::size_t Chunk = std::size_t(1) << 30;
    bool useSendfile = false;
    for (;;) {
        const ssize_t copied = useSendfile ? ::sendfile(out, in, nullptr, Chunk)
                                           : ::copy_file_range(in, nullptr, out, nullptr, Chunk, 0);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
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
}

// Writes the open source's bytes, permission bits and modification time into
// the open destination, replacing what it held.
OsResult copyContents(int in, const struct stat& source, int out) {
    struct stat target {};
    if (::fstat(out, &target) != 0) {
        return failure(errno);
    }
    if (!S_ISREG(target.st_mode)) {
        return failure("Not a regular file");
    }
    if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        return failure("Source and destination are the same file");
    }
    if (!hasWriteBits(target.st_mode)) {
        return failure(EACCES);
    }
    if (target.st_size != 0 && ::ftruncate(out, 0) != 0) {
        return failure(errno);
    }
    if (const int error = kernelCopy(in, out)) {
        return failure(error);
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (::fchmod(out, source.st_mode & 07777) != 0 || ::futimens(out, times) != 0) {
        return failure(errno);
    }
    return {};
}

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        std::string candidate = (entry.empty() ? "." : std::string(entry)) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

bool isWindowsProgram(const std::string& path) {
    constexpr std::string_view Suffix = ".exe";
    if (path.size() < Suffix.size()) {
        return false;
    }
    const std::string_view end = std::string_view(path).substr(path.size() - Suffix.size());
    for (std::size_t i = 0; i < Suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(end[i])) != Suffix[i]) {
            return false;
        }
    }
    return true;
}

// A path handed to another program as its argument: a relative one that
// starts with "-" would read as an option.
std::string asArgument(const std::string& path) {
    return path.starts_with('-') ? "./" + path : path;
}

// Starts `program` with `arguments` (the first being its name) as a process of
// its own session that is no child of ours, so it outlives the launcher.
// Reports whether the program could be executed.
OsResult startDetached(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The started program's exec failure comes back through this pipe; a
    // successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return failure(errno);
    }
    Descriptor reader(report[0]);
    Descriptor writer(report[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        return failure(errno);
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t grandchild = ::fork();
        if (grandchild > 0) {
            ::_exit(0);
        }
        if (grandchild == 0) {
            ::setsid();
            ::execv(program.c_str(), argv.data());
        }
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    writer.close();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reader.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == sizeof error ? failure(error) : OsResult{};
}

}  // namespace

OsResult copyFile(const std::string& source, const std::string& destination) {
    // Non-blocking, so that a FIFO given as either file cannot hang the copy.
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) {
        return failure(errno);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        return failure(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return failure(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return failure("Not a regular file");
    }

    struct stat existing {};
    const bool creating = ::stat(destination.c_str(), &existing) != 0 && errno == ENOENT;
    if (creating && ::stat(directoryOf(destination).c_str(), &existing) == 0 &&
        !hasWriteBits(existing.st_mode)) {
        return failure(EACCES);
    }
    Descriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR));
    if (out.get() < 0) {
        return failure(errno);
    }
    OsResult result = copyContents(in.get(), info, out.get());
    if (!out.close() && result) {
        result = failure(errno);
    }
    if (!result && creating) {
        ::unlink(destination.c_str());  // no half-made file where there was none
    }
    return result;
}

OsResult shellOpen(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return failure(errno);
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && ::access(target.c_str(), X_OK) == 0) {
        return startDetached(target, {target});
    }
    if (regular && isWindowsProgram(target)) {
        if (const auto wine = findOnPath("wine")) {
            return startDetached(*wine, {"wine", asArgument(target)});
        }
    }
    if (const auto opener = findOnPath("xdg-open")) {
        return startDetached(*opener, {"xdg-open", asArgument(target)});
    }
    return failure("xdg-open is not on the PATH");
}

}  // namespace corvane::os
