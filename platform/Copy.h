#pragma once

#include <memory>
#include <string>

#include "platform/FileStatus.h"
#include "platform/OsResult.h"

// The replacing file copy that Start and the data directory's preparation use.
namespace corvane::os {

// Whether a destination without write bits (the read-only attribute on
// Windows) may be replaced: only a file that the caller knows it wrote itself.
enum class ReadOnlyDestination { Refuse, Replace };

// What a copy read and left: the source as it was opened, the destination as
// written.
struct CopiedFile {
    FileStatus source;
    FileStatus written;
};

// Copies `source` to `destination`, replacing an existing destination file
// whole or not at all: its bytes, permission bits and modification time go to
// a new file beside it (through the kernel's own copy), which takes its place
// only once complete. A new file is written unnamed where the file system
// allows, and named once complete, so that a failed copy leaves nothing; a
// name taken meanwhile is left as it is. A link at `destination` is replaced
// by the file itself; nothing it leads to is written. Where the directory
// takes no new files but the destination is writable, the destination is
// copied over in place, unless it has other names (hard links), which would
// change with it. Fails, leaving the destination as it was, when the source
// cannot be read, is not a regular file or gives fewer bytes than its size,
// when the destination has no write bits (unless `readOnly` allows it) or
// (for a new file) its directory has none, even for root, when it is a
// directory or another special file, and when both name the same file. On
// success fills `copied` when given.
OsResult copyFile(const std::string& source, const std::string& destination,
                  ReadOnlyDestination readOnly = ReadOnlyDestination::Refuse,
                  CopiedFile* copied = nullptr);

// Copies files into one directory, as copyFile does, reading what the
// copies need to know of the directory itself once, when made. Copies may
// run side by side.
class CopyInto {
public:
    // `directory` ends with a separator; empty for the current directory.
    explicit CopyInto(std::string directory);
    ~CopyInto();
    CopyInto(const CopyInto&) = delete;
    CopyInto& operator=(const CopyInto&) = delete;

    // Copies `source` to the entry `name` of the directory. `seenFree` tells
    // that the caller found no entry of that name just before: the copy then
    // names its new file without looking again, and fails, leaving the entry
    // as it is, if one appeared meanwhile.
    OsResult copy(const std::string& source, const std::string& name, bool seenFree,
                  ReadOnlyDestination readOnly, CopiedFile* copied) const;

private:
    // What each system's copy reads of the directories once: whether new
    // files may be made in it (POSIX); the volumes it and the sources are on
    // (Windows).
    struct Directories;

    std::string m_directory;
    std::unique_ptr<Directories> m_directories;
};

}  // namespace corvane::os
