#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ArchiveFile.h"

// The bytes libarchive reads an archive from: its file (or bytes in memory)
// as they are, or, for a file compressed with gzip or xz (a tar.gz, a
// tar.xz), what the compression holds, undone here with zlib and liblzma
// rather than by libarchive: libarchive does not check gzip's CRC, so that
// a tar.gz with a flipped bit unpacked as if whole, and lets xz's header
// ask for any memory. libarchive's callbacks cannot throw: a failure is
// kept here for the reader to throw once libarchive gives up.
namespace corvane::archive {

// The most memory the decompression of an xz stream may take: a
// dictionary of 32 MiB (xz -8) and the decoder's own state.
inline constexpr std::uint64_t XzMemoryLimit = (std::uint64_t(33) << 20);

// Why the bytes could not be read.
struct InputFailure {
    enum class Kind {
        Unreadable,    // the system could not read the file
        Damaged,       // the compressed data does not add up, or its CRC does not match
        TooDemanding,  // the compression asks for more memory than the limit
    };
    Kind kind;
    std::string reason;
    std::uint64_t needed = 0;  // TooDemanding: the memory it asks for
};

class ArchiveInput {
public:
    // The file `file`, or what its compression holds.
    static std::unique_ptr<ArchiveInput> fromFile(std::unique_ptr<os::SeekableFile> file);
    // Bytes in memory (which must outlive the input), or what their
    // compression holds.
    static std::unique_ptr<ArchiveInput> fromMemory(std::string_view bytes);
    virtual ~ArchiveInput() = default;

    // The next bytes, valid until the next call; empty at the end; nothing
    // on failure (failure() says why).
    virtual std::optional<std::string_view> read() = 0;
    // Reads what is left of a compression past what libarchive wanted (a
    // tar ends before its gzip does): its check comes at its very end.
    // False on failure (failure() says why).
    virtual bool finish() { return true; }
    // Whether seek works: only on bytes as they are (libarchive seeks in a
    // zip or a 7z).
    virtual bool seekable() const { return false; }
    // Moves to `offset` from the start (0), the current position (1) or the
    // end (2); the new position, or -1.
    virtual std::int64_t seek(std::int64_t /*offset*/, int /*whence*/) { return -1; }

    // How far into the file (the compressed bytes, for a compressed one),
    // and its size: how far a pass has come.
    virtual std::uint64_t position() const = 0;
    virtual std::uint64_t size() const = 0;

    const std::optional<InputFailure>& failure() const { return m_failure; }

protected:
    std::optional<std::string_view> fail(InputFailure failure) {
        m_failure = std::move(failure);
        return std::nullopt;
    }

private:
    std::optional<InputFailure> m_failure;
};

}  // namespace corvane::archive
