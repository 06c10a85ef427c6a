#pragma once

#include <string>
#include <vector>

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

// What a launch adds to a program it starts.
struct LaunchOptions {
    std::vector<std::string> arguments;    // each one argument, never seen by a shell
    std::vector<std::string> environment;  // NAME=VALUE, added to the launcher's own
    std::string winePrefix;                // Linux: the WINEPREFIX, made when missing
    std::vector<std::string> wrapper;      // Linux: a command's words that run the program

    bool empty() const {
        return arguments.empty() && environment.empty() && winePrefix.empty() && wrapper.empty();
    }
};

// The same with `options`, which go to a program only: on Linux the target
// itself or wine, started with `options.wrapper`'s words before them and
// the arguments after the target, in an environment with the variables (and
// WINEPREFIX) set; on Windows an ".exe" or ".com", started directly with a
// command line that CommandLineToArgvW takes apart into those arguments. Any
// other target is opened as shellOpen(target) does. Without options it is
// shellOpen(target).
OsResult shellOpen(const std::string& target, const LaunchOptions& options);

}  // namespace corvane::os
