#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveInput.h"
#include "platform/ArchiveFile.h"

struct archive;
struct archive_entry;

// An archive read entry by entry through libarchive: zip, 7z, rar, and tar
// plain or compressed with gzip or xz (which ArchiveInput undoes). Entries
// are read as outside input: their names decoded to UTF-8 (see
// ArchiveEntry::name), their data in blocks of a fixed size.
namespace corvane::archive {

enum class EntryKind { File, Directory, Link, Device, Fifo, Socket, Other };

struct ArchiveEntry {
    // UTF-8: as the format stores it where it says the name is Unicode, else
    // its bytes when they are valid UTF-8, else those bytes read as CP437.
    // Empty when unreadable.
    std::string name;
    // The format says the name is UTF-8 and it is not: libarchive gives none
    // of its bytes.
    bool nameUnreadable = false;
    EntryKind kind = EntryKind::Other;
    std::optional<std::uint64_t> size;  // as the header declares it
    std::optional<os::UnixTime> modified;
    bool executable = false;  // an execute bit in the entry's mode
    bool encrypted = false;
    // Its data has holes, which its blocks skip (a sparse tar entry); the
    // last may run to its end.
    bool sparse = false;
};

// The archive cannot be read, or not whole: libarchive's word for why.
class ArchiveError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,    // no archive of a format read here, or the system failed
        Encrypted,     // encrypted entries or headers
        Damaged,       // any other word than plain success from libarchive
        TooDemanding,  // it asks for more memory than an archive is given (needed())
        TooMany,       // it lists more entries than an archive may (needed())
        Unsupported,   // packed in a way that is not read here
    };
    // Where damage was found: in the data of `entry`, or in the header
    // after it (or before the first, when `entry` is empty).
    enum class Place { InEntry, AfterEntry };

    ArchiveError(Kind kind, const std::string& what, std::size_t entryNumber = 0,
                 std::string entry = {}, Place place = Place::AfterEntry)
        : std::runtime_error(what),
          m_kind(kind),
          m_entryNumber(entryNumber),
          m_entry(std::move(entry)),
          m_place(place) {}
    Kind kind() const { return m_kind; }
    bool encrypted() const { return m_kind == Kind::Encrypted; }
    // The entry's place in the archive, from 1; 0 before the first.
    std::size_t entryNumber() const { return m_entryNumber; }
    // Its name; empty when it has none that can be read.
    const std::string& entry() const { return m_entry; }
    Place place() const { return m_place; }
    // TooDemanding, TooMany: what it asks for, and the most it is given.
    std::uint64_t needed() const { return m_needed; }
    std::uint64_t limit() const { return m_limit; }
    ArchiveError& asking(std::uint64_t needed, std::uint64_t limit) {
        m_needed = needed;
        m_limit = limit;
        return *this;
    }

private:
    Kind m_kind;
    std::uint64_t m_needed = 0;
    std::uint64_t m_limit = 0;
    std::size_t m_entryNumber;
    std::string m_entry;
    Place m_place;
};

class ArchiveReader {
public:
    // Opens the archive at `path`. Throws ArchiveError when it cannot be
    // opened or is of no format read here.
    explicit ArchiveReader(const std::string& path);
    // An archive held in memory (`bytes` must outlive the reader).
    explicit ArchiveReader(std::string_view bytes);
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Moves to the next entry's header and fills `entry`; false past the
    // last. Throws ArchiveError on anything but plain success, except the
    // one warning that is the entry's own: a name that the format says is
    // UTF-8 and is not (ArchiveEntry::nameUnreadable).
    bool next(ArchiveEntry& entry);
    // Reads up to `size` bytes of the current entry's data; 0 at its end.
    // Throws ArchiveError.
    std::size_t read(char* buffer, std::size_t size);

    // A block of the current entry's data where libarchive holds it, valid
    // until the next call, and where in the entry it goes (after a hole, in
    // a sparse entry). Unlike read, no copy.
    struct Block {
        std::string_view bytes;
        std::uint64_t offset = 0;
    };
    // The next block; nothing at the entry's end. Throws ArchiveError.
    std::optional<Block> nextBlock();

    // How far into the archive's file libarchive has read, and its size:
    // how far a pass over it has come.
    std::uint64_t position() const { return m_input->position(); }
    std::uint64_t size() const { return m_input->size(); }

private:
    struct Callbacks;

    // Opens the archive on `m_input`.
    void open();
    // Throws the error of the status libarchive gave; `inEntry`: while
    // reading the current entry's data.
    [[noreturn]] void fail(bool inEntry);
    std::string nameOf(struct archive_entry* entry) const;

    os::Utf8ArchiveNames m_names;           // first made, last gone: names go through it
    std::unique_ptr<ArchiveInput> m_input;  // where libarchive's callbacks read from
    // Freed also when a constructor throws.
    std::unique_ptr<struct archive, int (*)(struct archive*)> m_archive;
    bool m_zip = false;
    // The current entry, which an error names.
    std::string m_entryName;
    std::size_t m_entryNumber = 0;
};

}  // namespace corvane::archive
