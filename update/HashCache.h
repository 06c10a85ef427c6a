#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/FileStatus.h"

// The SHA-256 of a shard's files, remembered by each file's size, times and
// identity, so that an unchanged shard is not read again. It lives in a file
// of its own beside the shard's folder, one line a file:
//   Corvane hashes 1
//   <sha256> <size> <modified> <changed> <volume> <index> <name>
// A line of another form is passed over: the cache only spares reading.
namespace corvane::update {

class HashCache {
public:
    // Reads the cache file `file`; a missing or unreadable one is empty.
    explicit HashCache(std::string file);

    // The digest of the file `path`, known under `name`: the remembered one
    // while its status is unchanged, else read and remembered. Nothing when
    // it is no regular file or cannot be read. Throws IoError when a read
    // fails midway.
    std::optional<std::string> digest(const std::string& name, const std::string& path);
    // Remembers `digest` for the file `path` as it is now, under `name`.
    void remember(const std::string& name, const std::string& path, const std::string& digest);
    // Writes the names asked for or remembered since it was read, and only
    // those; false when the file cannot be written.
    bool save() const;

private:
    struct Entry {
        std::string digest;
        os::FileStatus status;
    };

    std::string m_file;
    std::map<std::string, Entry> m_read;
    std::map<std::string, Entry> m_kept;
};

}  // namespace corvane::update
