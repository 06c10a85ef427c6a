#pragma once

#include <string>

#include "platform/OsResult.h"

// The shell's default action, which Start uses to run the game's program.
namespace corvane::os {

// The shell's default action for `target`: an executable regular file is
// started as a detached process in its own session with no arguments,
// inheriting the current directory; a Windows program (".exe") that is not
// executable is started with `wine` when that is on the PATH; any other file
// or a directory goes to `xdg-open`. Fails, starting nothing, when `target`
// does not exist or the program cannot be started.
OsResult shellOpen(const std::string& target);

}  // namespace corvane::os
