#pragma once

#include <string>
#include <vector>

// What the windows check before a text goes into Corvane's data files, which
// hold texts in the system's code page (the ANSI code page on Windows).
namespace corvane {

// Whether the data files can hold each of `texts` as it is. For the first
// that they cannot, a message box names it, so that the player chooses
// another name or folder instead of one kept with '?' in its place.
bool storableOrSaySo(const std::vector<std::string>& texts);

}  // namespace corvane
