#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/EntryNames.h"
#include "archive/ShardDescription.h"

// What an import will unpack, decided from the archive's entry list before
// anything is written: which entries are safe, where each goes, what the
// shard's name and executable are, and why the rest stay in the archive.
namespace corvane::archive {

// Why an entry is not unpacked.
enum class SkipReason {
    Parent,       // a ".." part would lead out of the folder
    Absolute,     // an absolute path
    Drive,        // a drive letter
    Network,      // a network (UNC) path
    NotHoldable,  // a name the system cannot hold
    Link,         // a symbolic or hard link
    Device,
    Fifo,
    NotAFile,        // a socket or anything else that is no file or folder
    SizeUnknown,     // a file whose size the header does not declare
    NoName,          // a file (or link, ...) whose name is empty or "."
    NameUnreadable,  // a name the format says is UTF-8 and that is not
};

struct SkippedEntry {
    std::string name;    // empty when unreadable
    std::size_t number;  // its place in the archive, from 1
    SkipReason reason;
};

struct PlannedEntry {
    std::size_t index = 0;           // its place in the archive
    std::vector<std::string> parts;  // below the folder unpacked into
    bool directory = false;
    std::uint64_t size = 0;
    std::optional<os::UnixTime> modified;
    bool executable = false;
};

// The entry list as read in one pass, with the text of every entry that may
// be the description file (read up to its limit).
struct EntryList {
    std::vector<ArchiveEntry> entries;
    std::vector<std::pair<std::size_t, std::string>> descriptions;
    bool encrypted = false;
};

// Reads every header of the archive, and the data of the description files.
// Throws ArchiveError.
EntryList listEntries(ArchiveReader& reader);

struct ImportPlan {
    std::vector<PlannedEntry> entries;  // to unpack, in archive order
    std::vector<SkippedEntry> skipped;
    // A name that two entries share (letter case ignored on Windows), or
    // that one entry has as a file and another as a folder: the import is
    // refused.
    std::optional<std::string> sameName;
    bool encrypted = false;
    std::optional<ShardDescription> description;
    bool descriptionBad = false;        // there was one, ignored
    std::uint64_t bytes = 0;            // of the files to unpack
    std::size_t files = 0;              // to unpack
    std::size_t filesInSubfolders = 0;  // of those, the ones a Start will not copy
    // The one executable at the top: the one ".exe", else the one file with
    // an execute bit; empty when there is no such one.
    std::string executable;
};

// Decides what to unpack from `list`: entries all in one top folder are
// unpacked from inside it; the description file at the top is read, not
// unpacked.
ImportPlan planImport(const EntryList& list, path::Style style = path::NativeStyle);

}  // namespace corvane::archive
