/*
 * Takes paths apart and builds new ones as plain text, by Windows or POSIX rules, without asking
 * the file system whether anything exists. On Windows, windowsDrivePart decides what the drive is,
 * and isFullPath, drivePart and directoryChain build on its answer; on POSIX the drive comes from
 * the mount points that the caller passes in. No state is kept between calls. fileNamePart and
 * windowsDrivePart return views into their argument, so that text must outlive the result.
 */
#include "platform/PathRules.h"

#include <algorithm>
#include <cctype>

namespace corvane::path {

namespace {

bool isDriveLetter(char c) {
    // isalpha is undefined for negative values, hence the cast; the bound keeps out letters that a
    // locale adds above ASCII.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

// Whether the mount point `mount` holds `path`: the path is the mount point or
// lies below it.
bool holds(std::string_view mount, std::string_view path) {
    if (mount == "/") {
        return true;
    }
    // The character after the mount point must be a separator, so "/home" holds "/home/u" but not
    // "/homes". Reading it is in range because the path is longer than the mount point by then.
    return path.starts_with(mount) && (path.size() == mount.size() || path[mount.size()] == '/');
}

}  // namespace

std::string withTrailingSeparator(std::string path, Style style) {
    if (!path.empty() && path.back() != separator(style)) {
        path += separator(style);
    }
    return path;
}

std::string withoutTrailingSeparator(std::string path, Style style) {
    const bool driveRoot = style == Style::Windows && path.size() == 3 && path[1] == ':';
    if (path.size() > 1 && path.back() == separator(style) && !driveRoot) {
        path.pop_back();
    }
    return path;
}

std::string_view fileNamePart(std::string_view path, Style style) {
    const std::string_view delimiters = style == Style::Windows ? "\\:" : "/";
    const std::size_t last = path.find_last_of(delimiters);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

bool isBareFileName(std::string_view name, Style style) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // Bytes are compared unsigned, so those of UTF-8 characters (0x80 and up) do not pass for
    // control characters.
    return std::none_of(name.begin(), name.end(), [style](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f ||
               (style == Style::Windows && c == ':');
    });
}

std::string directoryOf(std::string_view path, Style style) {
    const std::size_t last = path.find_last_of(style == Style::Windows ? "\\/:" : "/");
    if (last == std::string_view::npos) {
        return ".";
    }
    // A root keeps its separator, a drive-relative name its colon.
    const bool keep =
        last == 0 || path[last] == ':' || (style == Style::Windows && last == 2 && path[1] == ':');
    return std::string(path.substr(0, keep ? last + 1 : last));
}

std::string_view defaultRoot(Style style) {
    return style == Style::Windows ? "C:\\" : "/";
}

std::string_view windowsDrivePart(std::string_view path) {
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':') {
        return path.substr(0, 2);
    }
    if (path.starts_with("\\\\")) {
        // Server and share: up to the backslash that follows the share name.
        const std::size_t afterServer = path.find('\\', 2);
        if (afterServer == std::string_view::npos) {
            return path;
        }
        // With no backslash after the share, find gives npos and substr keeps the whole path;
        // "\\server\share\dir" gives "\\server\share".
        return path.substr(0, path.find('\\', afterServer + 1));
    }
    return {};
}

bool isFullPath(std::string_view path, Style style) {
    if (style == Style::Posix) {
        return path.starts_with('/');
    }
    const std::string_view drive = windowsDrivePart(path);
    if (drive.size() == 2) {
        return path.size() > 2 && (path[2] == '\\' || path[2] == '/');
    }
    // A server alone, as "\\server", is not full: a backslash must follow the server's name.
    return drive.size() > 2 && drive.find('\\', 2) != std::string_view::npos;
}

std::string posixDrivePart(std::string_view path, const std::vector<std::string>& mountPoints) {
    std::string_view best;
    if (path.starts_with('/')) {
        for (const std::string& mount : mountPoints) {
            // Only a strictly longer mount point replaces the best so far: with "/" and "/home",
            // "/home/u" ends at "/home" in either order.
            if (mount.size() > best.size() && holds(mount, path)) {
                best = mount;
            }
        }
    }
    return std::string(best);
}

std::string drivePart(std::string_view path, const std::vector<std::string>& drives, Style style) {
    if (style == Style::Windows) {
        return std::string(windowsDrivePart(path));
    }
    return posixDrivePart(path, drives);
}

std::string driveRoot(std::string_view drivePart, Style style) {
    if (style == Style::Posix || drivePart.empty()) {
        return std::string(drivePart);
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drivePart[0])));
    return std::string{letter, ':', '\\'};
}

std::vector<std::string> directoryChain(std::string_view directory, Style style) {
    const char sep = separator(style);
    // The Windows root gains a backslash that `directory` may lack: "\\server\share" gives
    // "\\server\share\". `start` then lies past the end, the loop does not run, and the root is
    // the whole chain.
    std::string root = style == Style::Windows
                           ? withTrailingSeparator(std::string(windowsDrivePart(directory)), style)
                           : std::string(directory.starts_with(sep) ? 1 : 0, sep);
    std::vector<std::string> chain;
    if (!root.empty()) {
        chain.push_back(root);
    }
    std::string current = root;
    std::size_t start = root.size();
    while (start < directory.size()) {
        std::size_t end = directory.find(sep, start);
        if (end == std::string_view::npos) {
            end = directory.size();
        }
        // An empty part, from doubled separators, adds no entry: "/a//b" gives the same chain as
        // "/a/b".
        if (end > start) {
            current = withTrailingSeparator(current, style);
            current.append(directory.substr(start, end - start));
            chain.push_back(current);
        }
        // After the last part, `end` is the size, so this passes it and ends the loop.
        start = end + 1;
    }
    return chain;
}

}  // namespace corvane::path
