#pragma once

#include <optional>
#include <string>

#include "cli/CommandLine.h"

// Running the modes of the command line: the data directory made ready,
// then each mode handed to its command (StartCommand, RestoreCommand,
// ShortcutCommand; ListCommand for the list, which needs the toolkit).
namespace corvane::cli {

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
