/*
 * Lists the regular files directly in a directory and sorts their names. listFiles collects the
 * names from a directory stream, which its owner closes on every way out, throws included.
 * sortIgnoringCase then orders them by lower-cased copies.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/IoError.h"
#include "platform/Listing.h"

namespace corvane::os {

std::vector<std::string> listFiles(const std::string& directory) {
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(directory.c_str()), ::closedir);
    if (!handle) {
        throw IoError("list", directory, std::strerror(errno));
    }
    const int directoryFd = ::dirfd(handle.get());
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so errno must be zero before the call
    // to tell them apart; fstatat below may set it.
    errno = 0;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (entry->d_name[0] == '.') {
            continue;  // hidden, and the "." and ".." entries
        }
        struct stat info {};
        // A link to a regular file is listed; a dangling one fails here and is skipped.
        if (::fstatat(directoryFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
            names.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    if (errno != 0) {
        throw IoError("list", directory, std::strerror(errno));
    }
    sortIgnoringCase(names);
    return names;
}

void sortIgnoringCase(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;  // folded name, name
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string folded = name;
        for (char& c : folded) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        keyed.emplace_back(std::move(folded), std::move(name));
    }
    // Pairs compare the folded name first and the original on a tie, so "A" comes before "a".
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

}  // namespace corvane::os
