#pragma once

#include <string>
#include <string_view>
#include <vector>

// Path rules as pure string functions. Both the Windows and the POSIX forms are
// available on every OS so that each can be tested anywhere.
namespace corvane::path {

enum class Style { Windows, Posix };

#ifdef _WIN32
inline constexpr Style NativeStyle = Style::Windows;
#else
inline constexpr Style NativeStyle = Style::Posix;
#endif

constexpr char separator(Style style) {
    return style == Style::Windows ? '\\' : '/';
}

// `path` with the directory separator appended when it does not end with one.
// An empty path stays empty.
std::string withTrailingSeparator(std::string path, Style style = NativeStyle);

// `path` without the directory separator it ends with, unless that separator
// is all there is ("/") or ends a drive's root ("C:\").
std::string withoutTrailingSeparator(std::string path, Style style = NativeStyle);

// The file-name part: everything after the last separator (on Windows also
// after the last colon), or the whole text when there is none.
std::string_view fileNamePart(std::string_view path, Style style = NativeStyle);

// Whether `name` names a file directly inside a directory, in both systems'
// rules: not empty, not "." or "..", no separator of either system, no
// control character; in the Windows style also no colon (a drive or a
// stream).
bool isBareFileName(std::string_view name, Style style = NativeStyle);

// The directory part, where a new file beside `path` goes: everything before
// the last separator (on Windows "\", "/" or a drive's colon). A root keeps its
// separator ("/x" gives "/", "C:\x" gives "C:\", "\x" gives "\"), a
// drive-relative name its colon ("C:x" gives "C:"), and a bare name gives ".".
std::string directoryOf(std::string_view path, Style style = NativeStyle);

// The root directory that stands for "no particular drive": "C:\" on Windows,
// "/" on POSIX.
std::string_view defaultRoot(Style style = NativeStyle);

// Whether `path` names the same place from any current directory: on
// Windows a drive letter, colon and separator ("C:\x") or a network path
// ("\\server\share"); on POSIX a path that starts with "/".
bool isFullPath(std::string_view path, Style style = NativeStyle);

// Windows drive part: the leading letter and colon ("C:"), the leading server
// and share of a network path ("\\server\share"), or empty.
std::string_view windowsDrivePart(std::string_view path);
// POSIX drive part: the longest of `mountPoints` that holds the absolute
// `path`; empty for a relative path or when none holds it.
std::string posixDrivePart(std::string_view path, const std::vector<std::string>& mountPoints);
// The drive part in `style`; `drives` (the machine's drive roots) matter only
// for POSIX, where a drive is a mount point.
std::string drivePart(std::string_view path, const std::vector<std::string>& drives,
                      Style style = NativeStyle);
// The root of the drive that a non-empty drive part names: on Windows its
// first character, a colon and a backslash ("D:" and "d:\x" give "D:\"); on
// POSIX the mount point itself.
std::string driveRoot(std::string_view drivePart, Style style = NativeStyle);

// The directories from the root down to the full path `directory` (given
// without a trailing separator except at a root), each as a full path:
// "/a/b" gives "/", "/a", "/a/b"; "C:\a" gives "C:\", "C:\a".
std::vector<std::string> directoryChain(std::string_view directory, Style style = NativeStyle);

}  // namespace corvane::path
