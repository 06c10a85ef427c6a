#pragma once

#include <string>

// --create-shortcut: a shortcut that starts one shard, in the user's menu.
namespace corvane::cli {

// Writes the shortcut for the shard named `name` in the data files of the
// current directory, saying where on the standard output and what went
// wrong on the standard error. Returns the exit status.
int createShortcut(const std::string& name);

}  // namespace corvane::cli
