#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/PartialFile.h"
#include "update/Sha256.h"

namespace corvane::update {

// A partial file that takes a download's bytes on the thread that receives
// them and writes and hashes them on a thread of its own, a few blocks
// behind: a large file's hash and writes then cost the receiving thread,
// which decrypts every transfer, a copy. At most a few MiB wait.
class PipedFile {
public:
    // Goes on with `file` and `hash`, which holds the digest of the bytes
    // the file holds.
    PipedFile(std::unique_ptr<os::PartialFile> file, Sha256 hash);
    // Writes what it took, then ends its thread.
    ~PipedFile();
    PipedFile(const PipedFile&) = delete;
    PipedFile& operator=(const PipedFile&) = delete;

    // Takes `bytes`, which it writes soon; false once a write failed.
    // Waits while the thread is behind by the most bytes it keeps.
    bool add(const char* bytes, std::size_t size);
    // Waits for the writes and closes the file: the digest of all it holds,
    // or nothing, with `reason`, when a write or the close failed.
    std::optional<std::string> finish(std::string& reason);

private:
    struct State;
    void flush();
    std::unique_ptr<State> m_state;
};

}  // namespace corvane::update
