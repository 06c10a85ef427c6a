#pragma once

#include <string>

namespace corvane {

// Removes what saves of the three data files and the side file of shard
// options in `baseDir` (with its trailing separator) left behind when the
// program was killed in the middle of one: the new files that were never
// put in place.
void removeStaleSaves(const std::string& baseDir);

}  // namespace corvane
