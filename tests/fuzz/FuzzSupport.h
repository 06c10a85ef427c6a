#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileAccess.h"
#include "support/TempDir.h"

// What every fuzz target shares: files for the readers, and failing loudly.
namespace corvane::fuzz {

// A file that lives in memory (memfd_create) and that the readers open by its
// path, as they open any file, or read through a descriptor of its own. Each
// input replaces its bytes in one or two system calls, where a file on disk
// takes an open, a write through a stream buffer and a close.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // A path that opens this file (/proc/self/fd/N), also through a link.
    const std::string& path() const { return m_path; }
    // The file, open for reading from its start: the same descriptor every
    // time, rewound, which spares the open by path that the readers' own
    // opens cost.
    os::ReadFile& rewound();
    // Makes `bytes` its whole content.
    void fill(std::string_view bytes);
    // Whether its content is exactly `bytes`.
    bool holds(std::string_view bytes) const;

private:
    int m_descriptor;
    std::string m_path;
    std::unique_ptr<os::ReadFile> m_reader;  // on a copy of m_descriptor, sharing its offset
    std::size_t m_size = 0;                  // as the last fill left it
    mutable std::string m_readBack;          // kept from check to check, to spare allocations
};

// The process's scratch directory: created at the first use, removed with
// everything in it when the process exits.
const test::TempDir& scratch();

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts with `what` when a property does not hold, so that libFuzzer keeps
// the input as a crash.
void require(bool holds, std::string_view what);

// Aborts with the system's reason when the harness itself could not `what`.
void requireDone(bool done, std::string_view what);

}  // namespace corvane::fuzz
