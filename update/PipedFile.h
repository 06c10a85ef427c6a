#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PartialFile.h"
#include "update/Sha256.h"

namespace corvane::update {

// Threads that write and hash downloads' files beside the transfers, so
// that the thread that receives every transfer's bytes (and decrypts
// them) only copies them. Each file keeps to one thread, in order.
class FileWriters {
public:
    // `settled` is called on a writer's thread each time it is done with a
    // file that was closed.
    FileWriters(unsigned threads, const std::function<void()>& settled);
    // Ends the threads once they have written everything handed to them.
    ~FileWriters();
    FileWriters(const FileWriters&) = delete;
    FileWriters& operator=(const FileWriters&) = delete;

private:
    friend class PipedFile;
    struct Writer;
    std::vector<std::unique_ptr<Writer>> m_writers;
    std::size_t m_next = 0;
};

// A partial file whose bytes one of the writers writes and hashes, a few
// blocks behind: at most a few MiB wait.
class PipedFile {
public:
    // Goes on with `file`, to which about `expected` bytes are coming, and
    // `hash`, which holds the digest of the bytes the file holds.
    PipedFile(FileWriters& writers, std::unique_ptr<os::PartialFile> file, Sha256 hash,
              std::uint64_t expected);
    // Closes it unless closed, and waits until its writer is done with it.
    ~PipedFile();
    PipedFile(const PipedFile&) = delete;
    PipedFile& operator=(const PipedFile&) = delete;

    // Takes `bytes`, which its writer writes soon; false once a write
    // failed. Waits while the writer is behind by the most bytes it keeps.
    bool add(const char* bytes, std::size_t size);
    // Hands the rest and the close over, at once.
    void close();
    // Once closed: whether its writer is done with it.
    bool done() const;
    // Waits until it is done: the digest of all the file holds, or nothing,
    // with `reason`, when a write or the close failed.
    std::optional<std::string> result(std::string& reason);

    struct State;

private:
    void handOver(bool last);
    FileWriters::Writer& m_writer;
    std::unique_ptr<State> m_state;
    std::vector<char> m_filling;
    std::uint64_t m_expected;
    bool m_closed = false;
};

}  // namespace corvane::update
