#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's texts are UTF-8 on every system. The data files keep their
// texts in the system's narrow encoding, as existing installations have
// them: the ANSI code page on Windows, the bytes as they are elsewhere. These
// convert between the two at the files' edge.
namespace corvane::os {

// A text as the data files hold it, in the program's encoding.
std::string fromDataFileBytes(std::string bytes);

// A program text as the data files hold it; nothing when the system's code
// page cannot hold one of its characters.
std::optional<std::string> toDataFileBytes(std::string_view text);

// The same, with every character the code page cannot hold written as '?',
// for a text that was checked before or whose loss is harmless.
std::string toDataFileBytesLossy(std::string_view text);

// Appends `text` to `out` as toDataFileBytesLossy gives it.
void appendForDataFile(std::string& out, std::string_view text);

// Whether the data files can hold `text` as it is.
inline bool fitsDataFile(std::string_view text) {
    return toDataFileBytes(text).has_value();
}

// A spelling of the existing directory or file `path` that the data files
// can hold, where the system has one: on Windows its short (8.3) form when
// the long one has letters that the ANSI code page cannot hold, as a folder
// under a user's own folder may; otherwise `path` as it is.
std::string dataFileSpelling(const std::string& path);

}  // namespace corvane::os
