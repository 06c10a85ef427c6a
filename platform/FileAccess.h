#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Operating-system services, one implementation per OS.
namespace corvane::os {

// The process's current directory; empty when the system cannot tell it.
std::string currentDirectory();
// Makes `path` the current directory; false when that fails.
bool setCurrentDirectory(const std::string& path);
bool directoryExists(const std::string& path);

// A file opened for reading by a tested open: opening throws nothing, every
// later failure throws IoError.
class ReadFile {
public:
    // Null when the file cannot be opened for any reason, also when it is no
    // regular file once links are followed (a FIFO, a device, a directory);
    // the open never waits.
    static std::unique_ptr<ReadFile> open(const std::string& path);
    // Opens an existing file for reading and writing, as the settings files
    // are: null when it is missing, read-only (for everybody, root included)
    // or cannot be opened so for any other reason.
    static std::unique_ptr<ReadFile> openForUpdate(const std::string& path);
    // Takes over `handle`, already open for reading (a descriptor on POSIX
    // systems, a HANDLE on Windows), for a reader fed by something other than
    // a named file; reads go on from where it stands, and `name` stands for it
    // in errors.
    static std::unique_ptr<ReadFile> adopt(std::intptr_t handle, std::string name);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Reads up to `size` bytes; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t size);
    void close();

private:
    ReadFile(std::intptr_t handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    std::intptr_t m_handle;
    std::string m_path;
};

// Writes a file so that a failure never destroys its previous content: the
// bytes go to a new file beside it, which replaces it only once completely
// written, flushed and closed. Dropping an uncommitted writer discards the
// new file. A link is kept: the file it leads to is replaced, beside itself.
// Where no new file can be made beside it but the file itself is writable, it
// is truncated and rewritten in place instead, unless the caller forbids it.
class ReplacingWriter {
public:
    enum class InPlace { Allowed, Never };

    // A tested open: null when the target is read-only, is no regular file
    // (a directory, a FIFO, a device) or the new file cannot be created (and
    // the target may not be rewritten in place); `reason` then says why.
    static std::unique_ptr<ReplacingWriter> tryOpen(const std::string& path, std::string& reason,
                                                    InPlace rewrite = InPlace::Allowed);
    // The same, throwing IoError instead of returning null.
    static std::unique_ptr<ReplacingWriter> open(const std::string& path,
                                                 InPlace rewrite = InPlace::Allowed);
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    void write(std::string_view bytes);
    // Flushes and closes the new file, then puts it in the target's place.
    void commit();

private:
    // `newPath` empty: the target itself is being rewritten.
    ReplacingWriter(std::intptr_t handle, std::string path, std::string newPath)
        : m_handle(handle), m_path(std::move(path)), m_newPath(std::move(newPath)) {}
    std::intptr_t m_handle;
    std::string m_path;
    std::string m_newPath;
};

// Removes the new files that replacing writes of `path` left beside it when
// the program was killed before it could put them in place or remove them.
// Only names of the exact form the writer makes are touched.
void removeStaleReplacements(const std::string& path);

// The same in one pass over `directory`, for every file there whose name
// `isTarget` accepts. On Windows, where the new files do not carry their
// target's name, all that the writer or the copy left there go.
void removeStaleReplacementsIn(const std::string& directory,
                               const std::function<bool(const std::string&)>& isTarget);

}  // namespace corvane::os
