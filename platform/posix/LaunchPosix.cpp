#include <fcntl.h>
#include <signal.h>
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
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

namespace {

using posix::Descriptor;
using posix::failure;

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
    argv.reserve(arguments.size() + 1);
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
            // The started program gets the default action for the signals
            // the launcher ignores.
            struct sigaction defaultAction {};
            defaultAction.sa_handler = SIG_DFL;
            ::sigaction(SIGXFSZ, &defaultAction, nullptr);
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
