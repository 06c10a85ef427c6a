/*
 * Turns the text of a mount table into a sorted list of drive mount points. Each line is split
 * into fields, its mount point is decoded, and the file system type and location decide whether it
 * stays. Nothing is read from the system here, so the result depends on the given text alone.
 */
#include "platform/posix/MountInfo.h"

#include <algorithm>
#include <array>

namespace corvane::os {

namespace {

// Compared with the whole type field, so "nfsd" does not leave out "nfs".
constexpr std::array<std::string_view, 24> PseudoFileSystems = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
    "securityfs", "selinuxfs",   "squashfs", "sysfs",    "tracefs", "nfsd",
};

// The slash check keeps "/device" from counting as below "/dev"; a directory is not below itself.
bool isBelow(std::string_view path, std::string_view directory) {
    return path.size() > directory.size() && path.starts_with(directory) &&
           path[directory.size()] == '/';
}

bool isSystemArea(std::string_view mountPoint, std::string_view type) {
    for (std::string_view area : {"/proc", "/sys", "/dev"}) {
        if (mountPoint == area || isBelow(mountPoint, area)) {
            return true;
        }
    }
    return type == "tmpfs" && (mountPoint == "/run" || isBelow(mountPoint, "/run"));
}

// Mount tables write a blank, tab, newline and backslash as a backslash and
// three octal digits.
std::string unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is kept as it stands.
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The non-empty parts of `text` between `delimiter`s.
std::vector<std::string_view> split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::string> driveMountPoints(std::string_view mountInfo) {
    std::vector<std::string> found;
    for (std::string_view line : split(mountInfo, '\n')) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        const std::vector<std::string_view> fields = split(line, ' ');
        // The number of optional fields varies, so the type is found by the lone dash before it,
        // not by a fixed index.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end()) {
            continue;
        }
        // Decoded only after splitting, so a blank in "/mnt/my\040disk" does not break the field
        // in two.
        const std::string mountPoint = unescaped(fields[4]);
        const std::string_view type = dash[1];
        const bool pseudo = std::find(PseudoFileSystems.begin(), PseudoFileSystems.end(), type) !=
                            PseudoFileSystems.end();
        if (mountPoint.starts_with('/') && mountPoint != "/" && !pseudo &&
            !isSystemArea(mountPoint, type)) {
            found.push_back(mountPoint);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // The root was left out above, so adding it after the sort puts it first exactly once, even
    // for an empty table.
    found.insert(found.begin(), "/");
    return found;
}

}  // namespace corvane::os
