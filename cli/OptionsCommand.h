#pragma once

#include <ostream>
#include <string>

#include "core/Shard.h"

// --options, --set-option and --unset-option: a shard's options in the side
// file beside the shard list, without any window.
namespace corvane::cli {

// Prints the options of the shard named `name`, one KEY=VALUE a line, on
// `out`. Returns the exit status.
int printShardOptions(const std::string& name, std::ostream& out, std::ostream& errors);

// Sets the options that `items` (KEY=VALUE each) give for the shard named
// `name`: the items of a list given together replace it. A folder given
// relative is taken from `startDirectory`, where the program was started.
// Nothing is changed when one of them is refused. Returns the exit status.
int setShardOptions(const std::string& name, const StringList& items,
                    const std::string& startDirectory, std::ostream& errors);

// Removes the option `key` of the shard named `name`. Returns the exit status.
int unsetShardOption(const std::string& name, const std::string& key, std::ostream& errors);

}  // namespace corvane::cli
