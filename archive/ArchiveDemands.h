#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/ArchiveInput.h"

// What libarchive itself would take in memory for a zip or a 7z, checked
// from the archive's own lists before libarchive reads them: libarchive
// keeps every entry a zip's central directory or a 7z's header lists (about
// 160 bytes each), reads zip entries of any compression it knows (zstd and
// xz windows of gigabytes among them) and gives a 7z's coders whatever
// dictionary they ask for. A tar keeps no list, and its gzip or xz is
// bounded by ArchiveInput.
namespace corvane::archive {

// The most entries (and, in a 7z, folders and streams) a zip or a 7z may
// list.
inline constexpr std::size_t MostListedEntries = 100'000;
// The most bytes a 7z's header may take unpacked.
inline constexpr std::uint64_t MostHeaderBytes = std::uint64_t(16) << 20;

// Throws ArchiveError when the archive that `input` holds (bytes as they
// are: a tar's gzip or xz is not looked into) would ask libarchive for more:
// TooMany (more entries than MostListedEntries, or a 7z header of more
// than MostHeaderBytes), TooDemanding (a 7z coder's dictionary or model
// above XzMemoryLimit), Unsupported (a zip entry neither stored nor
// deflated; a 7z whose header is packed otherwise than with LZMA or LZMA2,
// or that is a program), Damaged (lists that do not add up). Leaves the
// input where it was. A tar, a rar, and anything without a zip's end or a
// 7z's start passes.
void checkDemands(ArchiveInput& input);

}  // namespace corvane::archive
