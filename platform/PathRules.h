#pragma once

#include <string>
#include <string_view>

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

// The file-name part: everything after the last separator (on Windows also
// after the last colon), or the whole text when there is none.
std::string_view fileNamePart(std::string_view path, Style style = NativeStyle);

}  // namespace corvane::path
