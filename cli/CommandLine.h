#pragma once

#include <optional>
#include <string>

// The program's command line: which mode it runs in, and the modes that need
// no window, which run without any display and without a GUI application.
namespace corvane::cli {

enum class Mode { Window, BadCommandLine, Help, Version, List, Start, CreateShortcut, Restore };

struct CommandLine {
    Mode mode = Mode::Window;
    std::optional<std::string> dataDirectory;  // --data-dir
    std::string shard;                         // the NAME of --start or --create-shortcut
    bool wait = true;                          // false with --no-wait
    std::string error;                         // what is wrong with a bad command line
};

CommandLine parseCommandLine(int argc, char** argv);

// Decides the data directory, creates it when missing, makes it current and
// copies the installed help texts into it when missing there. Returns what
// went wrong when it cannot be used.
std::optional<std::string> prepareDataDirectory(const CommandLine& commandLine);

// Runs every mode but the window and returns the exit status.
int runCommandMode(const CommandLine& commandLine, int argc, char** argv);

}  // namespace corvane::cli
