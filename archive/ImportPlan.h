#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/EntryNames.h"
#include "archive/ImportProblem.h"
#include "archive/ShardDescription.h"

// What an import will unpack, decided from one pass over the archive's
// headers before anything is written: which entries are safe, where each
// goes, what the shard's name and executable are, and why the rest stay in
// the archive. The plan is small whatever the archive holds: 8 bytes an
// entry while it is made (for the check that no two entries share a name),
// and no entry's name but those it lists; the unpack reads the entries
// again and places each by the same rule (placeEntry).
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
inline constexpr std::size_t SkipReasonCount = 12;

struct SkippedEntry {
    std::string name;    // empty when unreadable
    std::size_t number;  // its place in the archive, from 1
    SkipReason reason;
};

// The room that files take on a file system, for any unit it allocates in:
// each file's size rounded up to the unit, and a unit for each folder.
class RoomNeeded {
public:
    void addFile(std::uint64_t size);
    void addFolder();
    // The room on a file system that allocates in `unit` bytes (a unit that
    // is no power of two counts as the next one above it); at most the
    // largest number there is.
    std::uint64_t forUnit(std::uint64_t unit) const;

private:
    static constexpr int SmallestUnitBits = 9;  // 512 bytes
    static constexpr int Units = 18;            // to 64 MiB
    std::array<std::uint64_t, Units> m_bytes{};
};

// At most this many entries are read from one archive: no shard has so
// many files, and each costs the import's memory 8 bytes.
inline constexpr std::size_t MostEntries = 2'000'000;
// Those not unpacked are listed by name up to this many; the rest counted
// by their reason.
inline constexpr std::size_t MostSkippedListed = 1000;

struct ImportPlan {
    std::vector<SkippedEntry> skipped;  // the first MostSkippedListed, in archive order
    std::array<std::size_t, SkipReasonCount> skippedBeyond{};  // the rest, by reason
    std::size_t skippedCount = 0;                              // all of them
    // A name that two entries share (letter case ignored on Windows), or
    // that one entry has as a file and another as a folder: the import is
    // refused. (A file where another entry needs a folder above it is found
    // while unpacking.)
    std::optional<std::string> sameName;
    bool encrypted = false;
    std::optional<ShardDescription> description;
    bool descriptionBad = false;        // there was one, ignored
    std::uint64_t bytes = 0;            // of the files to unpack
    std::size_t files = 0;              // to unpack
    std::size_t filesInSubfolders = 0;  // of those, the ones a Start will not copy
    RoomNeeded room;                    // that the files and folders to unpack take
    // The one executable at the top: the one ".exe", else the one file with
    // an execute bit; empty when there is no such one.
    std::string executable;

    // What placeEntry needs.
    bool fromInsideTopFolder = false;  // every entry sits in one top folder
    std::optional<std::size_t> descriptionIndex;
    std::size_t entryCount = 0;  // in the archive
    std::size_t toUnpack = 0;    // files and folders
};

// Opens the archive anew, for each pass over it.
using ArchiveOpener = std::function<std::unique_ptr<ArchiveReader>()>;

// Reads every header of the archive (and the data of its description
// files) and plans the import under `style`'s rules; `progress` is told the
// archive's bytes read of all. Entries all in one top folder are unpacked
// from inside it; the description file at the top is read, not unpacked.
// Reads the archive a second time only when two entries may share a name.
// Throws ArchiveError, ImportProblem (Cancelled, TooManyEntries).
ImportPlan planImport(const ArchiveOpener& open, path::Style style = path::NativeStyle,
                      const ArchiveProgress& progress = {});

// Where an entry goes below the shard's folder.
struct PlacedEntry {
    std::vector<std::string> parts;
    bool directory = false;
    std::uint64_t size = 0;
    std::optional<os::UnixTime> modified;
    bool executable = false;
};

// Where `plan` puts the archive's entry number `index` (from 0), `entry`;
// nothing when it is not unpacked.
std::optional<PlacedEntry> placeEntry(const ArchiveEntry& entry, std::size_t index,
                                      const ImportPlan& plan,
                                      path::Style style = path::NativeStyle);

}  // namespace corvane::archive
