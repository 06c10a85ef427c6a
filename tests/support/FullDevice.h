#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/QuietFork.h"

namespace corvane::test {

// Runs `body` in a child process with a small file system (64 KiB unless
// `size` says otherwise, as tmpfs reads it) mounted at `where`, in a mount
// namespace of its own. Returns the child's exit code, or -1 when this
// machine does not allow the mount.
inline int withFullDevice(const std::string& where, const std::function<int()>& body,
                          const std::string& size = "64k") {
    const pid_t child = forkWhenOthersSleep();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace corvane::test
