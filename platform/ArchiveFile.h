#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileStatus.h"
#include "platform/OsResult.h"

// What reading and unpacking archives needs of the system: an archive read at
// any offset, new files made where none was, whole directories moved,
// swapped and removed, and archive names kept in UTF-8. Paths are UTF-8 on
// Windows, bytes elsewhere (ArchiveFilePosix.cpp, ArchiveFileWin32.cpp).
namespace corvane::os {

// A regular file read in blocks from any offset: the archive reader seeks to
// a zip's central directory and back.
class SeekableFile {
public:
    // Null when `path` is no regular file that can be read; `reason` then
    // says why.
    static std::unique_ptr<SeekableFile> open(const std::string& path, std::string& reason);
    ~SeekableFile();
    SeekableFile(const SeekableFile&) = delete;
    SeekableFile& operator=(const SeekableFile&) = delete;

    // Reads up to `size` bytes; 0 at the end; -1 on failure.
    std::int64_t read(void* buffer, std::size_t size);
    // Moves to `offset` from the start (0), the current position (1) or the
    // end (2); the new position, or -1 on failure.
    std::int64_t seek(std::int64_t offset, int whence);
    std::uint64_t size() const { return m_size; }

private:
    SeekableFile(std::intptr_t handle, std::uint64_t size) : m_handle(handle), m_size(size) {}
    std::intptr_t m_handle;
    std::uint64_t m_size;
};

// Seconds and nanoseconds since 1970, as archives keep times.
struct UnixTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
};

// A file made under a name that nothing held, never through a link: what an
// archive's entry unpacks into.
class NewFile {
public:
    // Null when `path` exists or cannot be made; `reason` then says why. An
    // `executable` file gets the execute bits the mask allows (POSIX).
    static std::unique_ptr<NewFile> create(const std::string& path, bool executable,
                                           std::string& reason);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Writes all of `bytes`; false (with `reason`) when the system refused.
    bool write(const char* bytes, std::size_t size, std::string& reason);
    // Leaves the next `size` bytes unwritten: a hole, which reads as zeros
    // and takes no room where the file system keeps holes (on Windows the
    // file is made sparse first; FAT has none, and fills the hole). False
    // (with `reason`) when the system refused.
    bool skip(std::uint64_t size, std::string& reason);
    // Gives the file its modification time, when there is one, and closes it;
    // a file that ends in a hole is given its whole length first.
    OsResult close(std::optional<UnixTime> modified);

private:
    explicit NewFile(std::intptr_t handle) : m_handle(handle) {}
    std::intptr_t m_handle;
    bool m_endsInHole = false;
#ifdef _WIN32
    bool m_madeSparse = false;  // asked to be sparse
#endif
};

// A file's modification time as fileStatus gives it, in Unix time.
UnixTime unixTimeOf(std::int64_t modified);

// Whether a file of that status is executable by its mode (POSIX); false on
// Windows, where no mode says so.
bool isExecutable(const FileStatus& status);

// Gives the file at `path` the execute bits that its read bits allow, or
// takes them all away (POSIX); nothing to do on Windows.
OsResult setExecutable(const std::string& path, bool executable);

// Renames the directory `from` to `to`, which must not exist.
OsResult renameDirectory(const std::string& from, const std::string& to);

// Exchanges the names of the directories `a` and `b` in one step; nothing
// where the system or the file system cannot (Windows).
std::optional<OsResult> exchangeDirectories(const std::string& a, const std::string& b);

// Puts the directory `replacement` in the place of the directory `target`,
// whose previous content ends up at `aside` (which must not exist): in one
// step where the system can exchange two names (Linux), else by two renames,
// the first undone when the second fails.
OsResult swapInDirectory(const std::string& replacement, const std::string& target,
                         const std::string& aside);

// Removes `path` with everything under it, never following a link out of
// it; removing what is not there succeeds.
OsResult removeTree(const std::string& path);

// While it lives, archive names on this thread are read and written as
// UTF-8 whatever the user's locale says (POSIX); nothing to do on Windows,
// where names go through the wide-character API.
class Utf8ArchiveNames {
public:
    Utf8ArchiveNames();
    ~Utf8ArchiveNames();
    Utf8ArchiveNames(const Utf8ArchiveNames&) = delete;
    Utf8ArchiveNames& operator=(const Utf8ArchiveNames&) = delete;

private:
    void* m_previous = nullptr;
    void* m_locale = nullptr;
};

}  // namespace corvane::os
