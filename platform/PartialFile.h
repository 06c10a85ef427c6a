#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/OsResult.h"

// What a download needs of the system: a file that grows across runs, so
// that a later run goes on where an interrupted one stopped (PartialFilePosix.cpp,
// PartialFileWin32.cpp).
namespace corvane::os {

class PartialFile {
public:
    // Opens the file at `path` to write at its end, making it when missing,
    // never through a link; null when it cannot (`reason` then says why),
    // also when it is no regular file.
    static std::unique_ptr<PartialFile> open(const std::string& path, std::string& reason);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The bytes it held when opened, and those written since.
    std::uint64_t size() const { return m_size; }
    // Writes all of `bytes` at its end; false (with `reason`) when the
    // system refused.
    bool write(const char* bytes, std::size_t size, std::string& reason);
    // Cuts it back to nothing, for a download that starts over.
    bool truncate(std::string& reason);
    OsResult close();

private:
    PartialFile(std::intptr_t handle, std::uint64_t size) : m_handle(handle), m_size(size) {}
    std::intptr_t m_handle;
    std::uint64_t m_size;
};

}  // namespace corvane::os
