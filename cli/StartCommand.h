#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "core/LaunchSequence.h"

// --start: a shard started without any window.
namespace corvane::cli {

// Starts the shard named `name` from the data files in the current directory,
// as Start and the start timer of the main window do: records it as the last
// shard started (keeping the stored close-after-start flag), copies its files
// into its game directory telling `progress`, reports files that could not
// be copied, waits `delay` and launches the client with its options and
// then `extraArguments`. Problems go to `errors`. Returns the exit status.
int startShard(const std::string& name, const StringList& extraArguments,
               std::chrono::milliseconds delay, const CopyProgress& progress, std::ostream& errors);

}  // namespace corvane::cli
