#pragma once

#include <optional>
#include <ostream>
#include <string>

// --restore: the game directory given back without any window.
namespace corvane::cli {

// Gives the game directory `gameDir` (a full path), or the configured one
// when none is given, back as it was before Corvane's first Start into it
// (see GameStore::restore), saying what it did on `out` and what went wrong
// on `errors`. Returns the exit status.
int restoreGameFiles(const std::optional<std::string>& gameDir, std::ostream& out,
                     std::ostream& errors);

}  // namespace corvane::cli
