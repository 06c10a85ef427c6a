#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "archive/ArchiveReader.h"

namespace corvane::archive {

// Told how far the work has come (bytes, or bytes and entries) and how far
// it goes; returning false stops the work (ImportProblem, Cancelled), which
// then leaves nothing behind.
using ArchiveProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Why an import wrote nothing under a final name.
class ImportProblem : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,  // detail: libarchive's or the system's reason
        Encrypted,
        Damaged,    // detail: libarchive's reason; entry(): where
        SameName,   // detail: the name two entries share
        NoRoom,     // needed and free: the bytes
        WrongSize,  // detail: the entry that gave other bytes than it declares
        Failed,     // detail: what the system said, with the file
        Cancelled,
        TooManyEntries,  // needed: the entries, available: how many an import reads
        TooDemanding,    // needed: the memory it asks for, available: the most; detail: what asks
        Unsupported,     // detail: how it is packed
    };

    ImportProblem(Kind kind, std::string detail = {}, std::uint64_t needed = 0,
                  std::uint64_t available = 0)
        : std::runtime_error(detail),
          m_kind(kind),
          m_detail(std::move(detail)),
          m_needed(needed),
          m_available(available) {}
    // The archive could not be read whole.
    explicit ImportProblem(const ArchiveError& error)
        : ImportProblem(kindOf(error), error.what(), error.needed(), error.limit()) {
        m_entryNumber = error.entryNumber();
        m_entry = error.entry();
        m_inEntry = error.place() == ArchiveError::Place::InEntry;
    }

    Kind kind() const { return m_kind; }
    const std::string& detail() const { return m_detail; }
    std::uint64_t needed() const { return m_needed; }
    std::uint64_t available() const { return m_available; }
    // Where a damaged archive is damaged (see ArchiveError).
    std::size_t entryNumber() const { return m_entryNumber; }
    const std::string& entry() const { return m_entry; }
    bool inEntry() const { return m_inEntry; }

private:
    static Kind kindOf(const ArchiveError& error) {
        switch (error.kind()) {
            case ArchiveError::Kind::Encrypted:
                return Kind::Encrypted;
            case ArchiveError::Kind::Damaged:
                return Kind::Damaged;
            case ArchiveError::Kind::TooDemanding:
                return Kind::TooDemanding;
            case ArchiveError::Kind::TooMany:
                return Kind::TooManyEntries;
            case ArchiveError::Kind::Unsupported:
                return Kind::Unsupported;
            case ArchiveError::Kind::Unreadable:
                break;
        }
        return Kind::Unreadable;
    }

    Kind m_kind;
    std::string m_detail;
    std::uint64_t m_needed;
    std::uint64_t m_available;
    std::size_t m_entryNumber = 0;
    std::string m_entry;
    bool m_inEntry = false;
};

}  // namespace corvane::archive
