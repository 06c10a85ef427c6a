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

// Copies `source` to `destination`, replacing an existing destination file
// whole or not at all: its bytes, permission bits and modification time go to
// a new file beside it (through the kernel's own copy), which takes its place
// only once complete. A link at `destination` is replaced by the file itself;
// nothing it leads to is written. Where the directory takes no new files but
// the destination is writable, the destination is copied over in place.
// Fails, leaving the destination as it was, when the source cannot be read,
// is not a regular file or gives fewer bytes than its size, when the
// destination has no write bits or (for a new file) its directory has none,
// even for root, when it is a directory or another special file, and when
// both name the same file.
OsResult copyFile(const std::string& source, const std::string& destination);

// The shell's default action for `target`: an executable regular file is
// started as a detached process in its own session with no arguments,
// inheriting the current directory; a Windows program (".exe") that is not
// executable is started with `wine` when that is on the PATH; any other file
// or a directory goes to `xdg-open`. Fails, starting nothing, when `target`
// does not exist or the program cannot be started.
OsResult shellOpen(const std::string& target);

}  // namespace corvane::os
