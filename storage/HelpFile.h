#pragma once

#include <functional>
#include <string>

#include "platform/FileAccess.h"

namespace corvane {

// Reads the help file at `path` line by line by the program's text-file rule
// (see LineReader) and hands each line to `addLine` as soon as it is read. A
// file that cannot be opened gives no line and no error; false then. A read
// or close failure throws IoError, after the lines before it were handed on.
bool readHelpFile(const std::string& path, const std::function<void(std::string)>& addLine);

// The same for a file that is already open, from where it stands to its end;
// the caller closes it.
void readHelpFile(os::ReadFile& file, const std::function<void(std::string)>& addLine);

}  // namespace corvane
