#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/OsResult.h"

// Files as wholes: reading them, writing them so that a failure never loses
// their previous bytes, and linking, moving and removing them. Each system
// implements what it must (FileAccessPosix.cpp, FileAccessWin32.cpp).
namespace corvane::os {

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

enum class KeepAs {
    LinkWherePossible,  // a hard link, or a copy where no link can be made
    Copy,               // always a copy, for a file that will be written in place
};

// Makes `path` another name of the existing file `existing`: a hard link,
// or, across file systems, where links are not possible or where `keepAs`
// asks for it, a copy with its bytes, permission bits and modification time.
// A symbolic link is kept as the link itself. Fails when `path` exists.
OsResult linkOrCopy(const std::string& existing, const std::string& path,
                    KeepAs keepAs = KeepAs::LinkWherePossible);

// Moves `from` to `to`, replacing `to` whatever its mode: a rename, or
// across file systems a copy (of the link itself, for a symbolic link)
// followed by removing `from`.
OsResult moveReplacing(const std::string& from, const std::string& to);

// The file that a replacing write of `path` replaces: `path` once the
// symbolic links in its last part are followed (POSIX), `path` itself on
// Windows.
std::string replacedFile(const std::string& path);

// Removes the file `path`; removing a file that is not there succeeds.
OsResult removeFile(const std::string& path);

// The whole of the file at `path`; empty when it cannot be opened. Throws
// IoError when a read fails midway.
std::string readAll(const std::string& path);

// Whether the files at `a` and `b` hold the same bytes; false when either
// cannot be read.
bool sameContents(const std::string& a, const std::string& b);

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
