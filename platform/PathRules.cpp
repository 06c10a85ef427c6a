#include "platform/PathRules.h"

namespace corvane::path {

std::string withTrailingSeparator(std::string path, Style style) {
    if (!path.empty() && path.back() != separator(style)) {
        path += separator(style);
    }
    return path;
}

std::string_view fileNamePart(std::string_view path, Style style) {
    const std::string_view delimiters = style == Style::Windows ? "\\:" : "/";
    const std::size_t last = path.find_last_of(delimiters);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

}  // namespace corvane::path
