#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/StateHolder.h"
#include "core/StoreLock.h"

// What the modes read from and write to the data files in the current
// directory, as the main window's first activation and close do, and the
// messages they share.
namespace corvane::cli {

// Makes the current directory `state`'s BaseDir and loads its shard list, as
// the main window's first activation does; a directory without one has no
// shards. A list that cannot be opened or read to its end, or a current
// directory that cannot be read, is reported on `errors`; false then.
bool loadShardsHere(TForm00& state, std::ostream& errors);

// Reads the current-state and configuration files into the state holder, as
// the first activation does; true when the game directory is set and
// exists: `ownGameDir`, a shard's own, when given, which needs no
// configuration. Says what is wrong on `errors` otherwise.
bool readSettings(std::ostream& errors, const std::string& ownGameDir = {});

// The options of the shards named `name` from the side file beside the
// shard list of `state`; nothing, once `errors` says why, when the file is
// damaged.
std::optional<ShardOptions> optionsHere(const TForm00& state, const std::string& name,
                                        std::ostream& errors);

// Writes the current-state file now, as the main window does at close;
// a failure is reported on `errors`.
void recordCurrent(std::ostream& errors);

// The message for a name that no shard bears.
std::string unknownShardMessage(const std::string& name);

// Runs `work`, a mode's work on the game directory's store, and returns the
// exit status it returns; a failed read or write it throws (IoError) is
// reported on `errors` with CannotStart, a store or a shard's files that
// another Corvane kept (LockBusy) with StoreInUse.
int withStore(std::ostream& errors, const std::function<int()>& work);

// Tells the window open on the data directory `dataDir`, if there is one,
// that the shard list changed, so that it shows what the command line did.
void tellTheWindowOfTheList(const std::string& dataDir);

}  // namespace corvane::cli
