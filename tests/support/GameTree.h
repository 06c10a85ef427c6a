#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A game directory as a restore must give it back, and the stores of a data
// directory, for the tests of game care (POSIX).
namespace corvane::test {

// Everything a restore must give back of one file.
struct FileFacts {
    std::uintmax_t size;
    unsigned mode;
    std::int64_t modified;  // in nanoseconds
    std::string bytes;
    bool operator==(const FileFacts&) const = default;
};

using Tree = std::map<std::string, FileFacts>;

// The files directly in `directory`, links as links.
inline Tree listing(const std::string& directory) {
    Tree tree;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd >= 0) {
            bytes.resize(static_cast<std::size_t>(
                std::max<ssize_t>(::read(fd, bytes.data(), bytes.size()), 0)));
            ::close(fd);
        }
        tree[entry.path().filename().string()] = {
            std::uintmax_t(info.st_size), unsigned(info.st_mode),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            std::move(bytes)};
    }
    return tree;
}

// What differs between two listings, for a failure's message: the first
// ten differences, and how many more there are.
inline std::string describeDifference(const Tree& before, const Tree& after) {
    std::vector<std::string> differences;
    for (const auto& [name, facts] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            differences.push_back(" lost " + name + ";");
        } else if (!(found->second == facts)) {
            differences.push_back(" changed " + name + ";");
        }
    }
    for (const auto& [name, facts] : after) {
        if (!before.contains(name)) {
            differences.push_back(" added " + name + ";");
        }
    }
    std::string text;
    for (std::size_t i = 0; i < differences.size() && i < 10; ++i) {
        text += differences[i];
    }
    if (differences.size() > 10) {
        text += " and " + std::to_string(differences.size() - 10) + " more;";
    }
    return text;
}

// The files of every store of the data directory `dataDir` (with a trailing
// separator): kept, set aside, or anything else but the stores' locks.
inline std::vector<std::string> storedFiles(const std::string& dataDir) {
    std::vector<std::string> files;
    const std::filesystem::path originals = dataDir + "Originals";
    if (std::filesystem::exists(originals)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(originals)) {
            const bool lockFile =
                entry.path().parent_path() == originals && entry.path().extension() == ".lock";
            if (!entry.is_directory() && !lockFile) {
                files.push_back(entry.path().string().substr(originals.string().size()));
            }
        }
    }
    return files;
}

// Writes the file `path` with `bytes`, the permission bits `mode` and the
// modification time `modified` and 123 nanoseconds.
inline void writeFile(const std::string& path, const std::string& bytes, mode_t mode,
                      std::time_t modified) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        static_cast<void>(written);
        ::close(fd);
    }
    ::chmod(path.c_str(), mode);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 123}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace corvane::test
