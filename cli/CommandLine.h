#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's command line: which mode it runs in, and the modes that need
// no window, which run without any display and without a GUI application.
// Arguments are taken as the bytes the system gives, in its narrow encoding,
// as the core keeps every text: a name is never re-encoded on its way in.
namespace corvane::cli {

enum class Mode { Window, BadCommandLine, Help, Version, List, Start, CreateShortcut, Restore };

struct CommandLine {
    Mode mode = Mode::Window;
    std::optional<std::string> dataDirectory;  // --data-dir
    std::string shard;                         // the NAME of --start or --create-shortcut
    bool wait = true;                          // false with --no-wait
    std::string error;                         // what is wrong with a bad command line
    // The window toolkit's own options (-style NAME, -platform NAME, …) with
    // their values, in the order given, for the application object. A value
    // of one of the program's options is never one of them.
    std::vector<std::string> toolkitArguments;
};

CommandLine parseCommandLine(int argc, char** argv);

// What --help prints.
std::string helpText();

// Decides the data directory, creates it when missing, makes it current and
// copies the installed help texts into it when missing there. Returns what
// went wrong when it cannot be used.
std::optional<std::string> prepareDataDirectory(const CommandLine& commandLine);

// Prepares the data directory as prepareDataDirectory does, saying on the
// standard error what went wrong; false then.
bool enterDataDirectory(const CommandLine& commandLine);

// Runs every mode that needs no window toolkit (all but the window and the
// list) and returns the exit status.
int runToolkitFreeMode(const CommandLine& commandLine);

}  // namespace corvane::cli
