#pragma once

#include "cli/CommandLine.h"

// --list prints the shard names in the order of the window's shard chooser,
// which is the window toolkit's collation: the one mode that needs the
// toolkit (Qt Core), kept apart so that the others start without it. So the
// running of every mode with the list among them is here too.
namespace corvane::cli {

// Runs every mode but the window, the list included, and returns the exit
// status.
int runCommandMode(const CommandLine& commandLine);

}  // namespace corvane::cli
