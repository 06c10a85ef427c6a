#pragma once

#include <ostream>

// --restore: the game directory given back without any window.
namespace corvane::cli {

// Gives the configured game directory back as it was before Corvane's first
// Start into it (see GameStore::restore), saying what it did on `out` and
// what went wrong on `errors`. Returns the exit status.
int restoreGameFiles(std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
