#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Utf8.h"
#include "platform/PathRules.h"

// The names of an archive's entries, read as outside input: decoded to
// UTF-8, taken apart, and checked so that nothing lands outside the folder
// they are unpacked into. Pure functions, so that both systems' rules are
// tested on either.
namespace corvane::archive {

// Bytes in the zip format's own code page (CP437), as UTF-8.
std::string cp437ToUtf8(std::string_view bytes);
// The CP437 bytes whose decoding is `utf8`; false when a character has none.
bool utf8ToCp437(std::string_view utf8, std::string& bytes);

// `utf8` as wide characters (UTF-16 or UTF-32, as wchar_t is), which
// libarchive converts to any encoding on every system.
std::wstring wideName(std::string_view utf8);

// Wide characters (UTF-16 or UTF-32, as wchar_t is) as UTF-8; a lone
// surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view wide);

// A zip name stored without the UTF-8 flag: UTF-8 when its bytes are valid
// UTF-8 (as many tools write them), else CP437.
std::string zipNameWithoutFlag(std::string_view bytes);

// Why an entry's name is not unpacked.
enum class NameFault {
    None,
    Parent,       // a ".." part
    Absolute,     // starts with a separator
    Drive,        // starts with a drive letter and colon
    Network,      // a UNC path ("\\server\share")
    NotHoldable,  // a part that the system cannot hold as a file name
    NotUtf8,      // bytes that are no text in any encoding the format allows
};

// An entry's name taken apart at "/" and "\" (an archive made on Windows
// uses either), without "." and empty parts.
struct EntryName {
    std::vector<std::string> parts;
    NameFault fault = NameFault::None;
};

EntryName checkEntryName(std::string_view utf8, path::Style style = path::NativeStyle);

// Whether `part` can be a file name of its own on the system of `style`:
// Windows refuses control characters, <>:"/\|?*, a trailing dot or space
// and the device names (CON, NUL, COM1, ...), with or without extension;
// both refuse names longer than 255.
bool isHoldableName(std::string_view part, path::Style style = path::NativeStyle);

// The key under which two names count as the same file: the name itself,
// or on Windows, whose file names ignore letter case, its folded form.
std::string sameNameKey(std::string_view utf8, path::Style style = path::NativeStyle);

// The names taken so far, each as a file or a folder: a second file of one
// name, or a name that is a file for one entry and a folder for another,
// makes two entries of the same name.
class NamesTaken {
public:
    explicit NamesTaken(path::Style style = path::NativeStyle) : m_style(style) {}

    // False when the entry of `parts` clashes with an entry taken before.
    bool take(const std::vector<std::string>& parts, bool directory);

private:
    bool takeAs(const std::string& path, bool directory);

    path::Style m_style;
    std::map<std::string, bool> m_taken;  // whether a folder
};

// A folder name for the shard `name`: what a file name cannot hold turned
// into "_", and a leading dot too, never empty, at most 64 bytes (never
// cutting a character).
std::string folderNameFor(std::string_view name);

}  // namespace corvane::archive
