#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "core/LaunchSequence.h"
#include "core/StateHolder.h"

// The command-line modes that work on the data files without any window:
// starting a shard and reading the list for printing or for a shortcut.
namespace corvane::cli {

// The program's exit statuses.
enum ExitStatus : int {
    Success = 0,
    SomeFilesNotCopied = 1,  // the client was launched all the same
    CannotStart = 2,         // a bad option, an unknown shard, a missing or bad setting
    SomeFilesLeftAlone = 3,  // a restore left files alone: changed since written, or in use
    StoreInUse = 4,  // another Corvane worked on the game directory's store: nothing was done
};

// Makes the current directory `state`'s BaseDir and loads its shard list, as
// the main window's first activation does. A list that cannot be read to its
// end is reported on `errors`; false then.
bool loadShardsHere(TForm00& state, std::ostream& errors);

// The message for a name that no shard bears.
std::string unknownShardMessage(const std::string& name);

// Starts the shard named `name` from the data files in the current directory,
// as Start and the start timer of the main window do: records it as the last
// shard started (keeping the stored close-after-start flag), copies its files
// into the game directory telling `progress`, reports files that could not
// be copied, waits `delay` and launches the client. Problems go to `errors`.
// Returns the exit status.
int startShard(const std::string& name, std::chrono::milliseconds delay,
               const CopyProgress& progress, std::ostream& errors);

// Gives the configured game directory back as it was before Corvane's first
// Start into it (see GameStore::restore), saying what it did on `out` and
// what went wrong on `errors`. Returns the exit status.
int restoreGameFiles(std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
