#pragma once

#include <string>

// Operating-system services that Start uses: the replacing file copy and the
// shell's default action. Both report failure instead of throwing, as the
// launch sequence decides what a failure means.
namespace corvane::os {

// Whether an operation succeeded and, when it did not, the system's reason.
struct OsResult {
    bool ok = true;
    std::string reason;

    explicit operator bool() const { return ok; }
};

// Copies `source` to `destination`, replacing an existing destination file:
// its bytes, permission bits and modification time, through the kernel's own
// copy. Fails when the source cannot be read, when it is not a regular file,
// when the destination or (for a new file) its directory has no write bits,
// even for root, and when both name the same file.
OsResult copyFile(const std::string& source, const std::string& destination);

// The shell's default action for `target`: an executable regular file is
// started as a detached process in its own session with no arguments,
// inheriting the current directory; a Windows program (".exe") that is not
// executable is started with `wine` when that is on the PATH; any other file
// or a directory goes to `xdg-open`. Fails, starting nothing, when `target`
// does not exist or the program cannot be started.
OsResult shellOpen(const std::string& target);

}  // namespace corvane::os
