#pragma once

#include <string>
#include <vector>

namespace corvane::os {

// The bare names of the files directly in `directory` by the listing rule:
// no subdirectories, no hidden files and no system files (on POSIX: names
// starting with a dot, and anything that is not a regular file once links are
// followed), sorted as sortIgnoringCase sorts. Throws IoError when the
// directory cannot be read.
std::vector<std::string> listFiles(const std::string& directory);

// The bare names of the subdirectories directly in `directory` (links to
// directories included), leaving out hidden ones, sorted as listFiles sorts.
// Throws IoError when the directory cannot be read.
std::vector<std::string> listDirectories(const std::string& directory);

// Makes `directory` the process's current directory and returns it as a full
// path. Throws IoError when it cannot be entered.
std::string enterDirectory(const std::string& directory);

// Sorts names alphabetically without regard to letter case by the user's
// locale, accented letters beside their base letters; names that differ only
// in letter case by bytes, so that the order never depends on the file system.
void sortIgnoringCase(std::vector<std::string>& names);

}  // namespace corvane::os
