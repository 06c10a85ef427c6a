/*
 * Gives an archive's bytes block by block, undoing gzip or xz on the way. inputFor reads the first
 * bytes of a file or of memory, rewinds, and wraps them in a GzipInput, an XzInput or, for
 * anything else, a PlainInput, the only one here that declares itself seekable.
 * DecompressedInput::read refills the compressed block and calls the subclass's decompress() until
 * bytes come out, the end is reached or damage is met. Each block returned lies in the input's own
 * buffer and is overwritten by the next read; an empty one means the end.
 */
#include "archive/ArchiveInput.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/LibArchiveOnDemand.h"

namespace corvane::archive {

namespace {

// Used for the compressed and the decompressed block alike; it is small enough for the casts to
// zlib's uInt.
constexpr std::size_t BlockSize = std::size_t(256) << 10;

// Bytes as they are, read at any offset.
class RawBytes {
public:
    virtual ~RawBytes() = default;
    // Up to `size` bytes into `buffer`; 0 at the end, -1 on failure.
    virtual std::int64_t read(char* buffer, std::size_t size) = 0;
    // `whence` is 0 for the start, 1 for the current position and 2 for the end. The result is the
    // new position, or negative on failure.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
    virtual std::uint64_t size() const = 0;
};

class FileBytes : public RawBytes {
public:
    explicit FileBytes(std::unique_ptr<os::SeekableFile> file) : m_file(std::move(file)) {}
    std::int64_t read(char* buffer, std::size_t size) override {
        return m_file->read(buffer, size);
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        return m_file->seek(offset, whence);
    }
    std::uint64_t size() const override { return m_file->size(); }

private:
    std::unique_ptr<os::SeekableFile> m_file;
};

// Holds a view and no copy, so the bytes must outlive the input made from them.
class MemoryBytes : public RawBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : m_bytes(bytes) {}
    std::int64_t read(char* buffer, std::size_t size) override {
        // seek() never lets m_at pass the end, so the subtraction cannot wrap; at the end the
        // count is 0, which tells the reader so.
        const std::size_t count = std::min(size, m_bytes.size() - m_at);
        std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        return static_cast<std::int64_t>(count);
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        const std::int64_t base = whence == 0   ? 0
                                  : whence == 1 ? static_cast<std::int64_t>(m_at)
                                                : static_cast<std::int64_t>(m_bytes.size());
        // The end itself is a valid target, but nothing beyond it is. In 100 bytes, an offset of
        // -22 from the end leads to 78, while 1 from the end is refused and m_at stays as it was.
        if (base + offset < 0 || base + offset > static_cast<std::int64_t>(m_bytes.size())) {
            return -1;
        }
        m_at = static_cast<std::size_t>(base + offset);
        return base + offset;
    }
    std::uint64_t size() const override { return m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// The bytes as they are.
class PlainInput : public ArchiveInput {
public:
    explicit PlainInput(std::unique_ptr<RawBytes> bytes)
        : m_bytes(std::move(bytes)), m_block(BlockSize) {}

    std::optional<std::string_view> read() override {
        const std::int64_t got = m_bytes->read(m_block.data(), m_block.size());
        if (got < 0) {
            return fail({InputFailure::Kind::Unreadable, "the system cannot read the file"});
        }
        // The position is that of the byte after the block just returned, which is where the next
        // read starts.
        m_position += static_cast<std::uint64_t>(got);
        return std::string_view(m_block.data(), static_cast<std::size_t>(got));
    }
    bool seekable() const override { return true; }
    std::int64_t seek(std::int64_t offset, int whence) override {
        const std::int64_t position = m_bytes->seek(offset, whence);
        // A failed seek leaves m_position alone, so it goes on describing the last position known.
        if (position >= 0) {
            m_position = static_cast<std::uint64_t>(position);
        }
        return position;
    }
    std::uint64_t position() const override { return m_position; }
    std::uint64_t size() const override { return m_bytes->size(); }

private:
    std::unique_ptr<RawBytes> m_bytes;
    std::vector<char> m_block;
    std::uint64_t m_position = 0;
};

// What a compression holds: the compressed bytes read block by block,
// decompressed into a block of their own.
class DecompressedInput : public ArchiveInput {
public:
    explicit DecompressedInput(std::unique_ptr<RawBytes> bytes)
        : m_bytes(std::move(bytes)), m_in(BlockSize), m_out(BlockSize) {}

    std::optional<std::string_view> read() override {
        std::size_t produced = 0;
        // decompress() may make nothing without being at the end, for example when it has used up
        // its input on a header. Looping over that keeps an empty result for the end alone.
        while (produced == 0 && !m_ended) {
            // What came before the damage is read first, so that the damage
            // is met where it is: in an entry's data, or after it.
            if (m_damage) {
                return fail(*m_damage);
            }
            // Refilled only when every byte has been consumed, as m_inNext points into m_in. Once
            // the input has ended, decompress() is still called with nothing available, so that it
            // can tell a proper end from data cut short.
            if (m_inAvailable == 0 && !m_inEnded) {
                const std::int64_t got = m_bytes->read(m_in.data(), m_in.size());
                if (got < 0) {
                    return fail(
                        {InputFailure::Kind::Unreadable, "the system cannot read the file"});
                }
                m_position += static_cast<std::uint64_t>(got);
                m_inAvailable = static_cast<std::size_t>(got);
                m_inNext = m_in.data();
                m_inEnded = got == 0;
            }
            produced = decompress();
        }
        return std::string_view(m_out.data(), produced);
    }
    // Reads on and throws the bytes away, so that the checksums after the last byte a caller
    // wanted are verified too. True only when the end was reached without a failure.
    bool finish() override {
        for (;;) {
            const std::optional<std::string_view> bytes = read();
            if (!bytes || bytes->empty()) {
                return bytes.has_value();
            }
        }
    }
    // Counts compressed bytes, as size() does, so the two can be compared. It runs ahead of the
    // data handed out by up to a block.
    std::uint64_t position() const override { return m_position; }
    std::uint64_t size() const override { return m_bytes->size(); }

protected:
    // Decompresses from m_inNext (m_inAvailable bytes; none more to come
    // once m_inEnded) into m_out, consuming what it takes; the bytes made.
    // Sets m_ended at the compression's end, m_damage when it cannot go on.
    virtual std::size_t decompress() = 0;

    // Set by decompress(), which may still return bytes in the same call; read() hands those out
    // first and fails on the next call. It is never cleared, so later reads fail as well.
    std::optional<InputFailure> m_damage;

    std::unique_ptr<RawBytes> m_bytes;
    std::vector<char> m_in;
    std::vector<char> m_out;
    const char* m_inNext = nullptr;
    std::size_t m_inAvailable = 0;
    // m_inEnded says that no compressed bytes are left to fetch, m_ended that no decompressed ones
    // will follow. The first can be true well before the second.
    bool m_inEnded = false;
    bool m_ended = false;
    std::uint64_t m_position = 0;
};

constexpr unsigned char GzipMagic[] = {0x1f, 0x8b};
constexpr unsigned char XzMagic[] = {0xfd, '7', 'z', 'X', 'Z', 0x00};

// gzip, one member after another as gzip itself writes them: zlib checks
// each member's CRC and length.
class GzipInput : public DecompressedInput {
public:
    // A failed start is only remembered here and reported by the first read, as damage.
    explicit GzipInput(std::unique_ptr<RawBytes> bytes) : DecompressedInput(std::move(bytes)) {
        static const auto init = CORVANE_LIBARCHIVE_DEPENDENCY(inflateInit2_);
        // 16 + 15: a gzip wrapper, the largest window.
        m_ready = init(&m_stream, 16 + 15, ZLIB_VERSION, sizeof m_stream) == Z_OK;
    }
    ~GzipInput() override {
        static const auto end = CORVANE_LIBARCHIVE_DEPENDENCY(inflateEnd);
        if (m_ready) {
            end(&m_stream);
        }
    }

private:
    std::size_t decompress() override {
        static const auto inflateSome = CORVANE_LIBARCHIVE_DEPENDENCY(inflate);
        static const auto reset = CORVANE_LIBARCHIVE_DEPENDENCY(inflateReset);
        if (!m_ready) {
            return damaged("zlib cannot start");
        }
        if (m_betweenMembers) {
            // Another member follows, or the end: anything else after a
            // member is no gzip data, which gzip -d takes as the end too.
            if (m_inAvailable == 0) {
                // With nothing at hand this is the end only if the input has ended; otherwise 0
                // goes back to read(), which fetches the next block.
                m_ended = m_inEnded;
                return 0;
            }
            // Only the first byte of the magic is compared, as the second may be in a block not
            // yet read; zlib itself rejects a wrong one.
            if (static_cast<unsigned char>(*m_inNext) != GzipMagic[0]) {
                m_ended = true;
                return 0;
            }
            reset(&m_stream);
            m_betweenMembers = false;
        }
        // zlib declares next_in without const but does not write through it.
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_inNext));
        m_stream.avail_in = static_cast<uInt>(m_inAvailable);
        m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_stream.avail_out = static_cast<uInt>(m_out.size());
        const int status = inflateSome(&m_stream, Z_NO_FLUSH);
        // zlib may stop in the middle of the input, when the output is full or a member ends. What
        // it left is taken up by the next call.
        m_inNext = reinterpret_cast<const char*>(m_stream.next_in);
        m_inAvailable = m_stream.avail_in;
        const std::size_t made = m_out.size() - m_stream.avail_out;
        // The end of a member is not the end of the file, so m_ended is left for the next call to
        // decide. Z_BUF_ERROR only means that no progress was possible; it counts as damage when
        // the input has ended in the middle of a member and nothing more came out.
        if (status == Z_STREAM_END) {
            m_betweenMembers = true;
        } else if (status == Z_BUF_ERROR && m_inEnded && m_inAvailable == 0 && made == 0) {
            damaged("the gzip data ends too early");
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            damaged(m_stream.msg != nullptr ? m_stream.msg : "the gzip data is damaged");
        }
        return made;
    }

    // Returns 0, the number of bytes made, so that decompress() can leave with it. Where the
    // result is dropped, `made` is returned instead and the bytes before the damage are kept.
    std::size_t damaged(const std::string& reason) {
        m_damage = {InputFailure::Kind::Damaged, "gzip: " + reason};
        return 0;
    }

    z_stream m_stream{};
    bool m_ready = false;
    bool m_betweenMembers = false;
};

// xz, streams one after another, with the memory it may take bounded:
// liblzma checks each block's CRC or other check.
class XzInput : public DecompressedInput {
public:
    explicit XzInput(std::unique_ptr<RawBytes> bytes) : DecompressedInput(std::move(bytes)) {
        static const auto init = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_stream_decoder);
        // With LZMA_CONCATENATED the decoder goes on to the next stream and reports the end only
        // once it is told, by LZMA_FINISH, that no more input will come.
        m_ready = init(&m_stream, XzMemoryLimit, LZMA_CONCATENATED) == LZMA_OK;
    }
    ~XzInput() override {
        static const auto end = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_end);
        // Needs no test of m_ready: lzma_end accepts a stream that has only been given
        // LZMA_STREAM_INIT.
        end(&m_stream);
    }

private:
    std::size_t decompress() override {
        static const auto code = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_code);
        static const auto memusage = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_memusage);
        if (!m_ready) {
            return damaged("liblzma cannot start");
        }
        m_stream.next_in = reinterpret_cast<const std::uint8_t*>(m_inNext);
        m_stream.avail_in = m_inAvailable;
        m_stream.next_out = reinterpret_cast<std::uint8_t*>(m_out.data());
        m_stream.avail_out = m_out.size();
        const lzma_ret status = code(&m_stream, m_inEnded ? LZMA_FINISH : LZMA_RUN);
        m_inNext = reinterpret_cast<const char*>(m_stream.next_in);
        m_inAvailable = m_stream.avail_in;
        const std::size_t made = m_out.size() - m_stream.avail_out;
        switch (status) {
            case LZMA_OK:
                break;
            case LZMA_STREAM_END:
                m_ended = true;
                break;
            case LZMA_MEMLIMIT_ERROR:
                // After this error lzma_memusage gives the memory the data would need, which is
                // passed on with the failure.
                m_damage = {InputFailure::Kind::TooDemanding, "xz", memusage(&m_stream)};
                break;
            // liblzma lets the first call without progress pass as LZMA_OK; read() calls again and
            // then gets this. As read() always supplies input while there is some, it arises only
            // after the input has ended.
            case LZMA_BUF_ERROR:
                damaged("the xz data ends too early");
                break;
            case LZMA_DATA_ERROR:
                damaged("the xz data is damaged");
                break;
            case LZMA_FORMAT_ERROR:
            case LZMA_OPTIONS_ERROR:
                damaged("the xz header is damaged or of a kind liblzma does not read");
                break;
            default:
                damaged("liblzma failed");
                break;
        }
        return made;
    }

    std::size_t damaged(const std::string& reason) {
        m_damage = {InputFailure::Kind::Damaged, "xz: " + reason};
        return 0;
    }

    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_ready = false;
};

// The input for `bytes`, by the magic number its first bytes are.
std::unique_ptr<ArchiveInput> inputFor(std::unique_ptr<RawBytes> bytes) {
    unsigned char start[sizeof XzMagic] = {};
    // A failed or short read matches no magic beyond the bytes it got, so such input becomes a
    // PlainInput, whose own read then reports any failure.
    const std::int64_t got = bytes->read(reinterpret_cast<char*>(start), sizeof start);
    // Back to the start, since the decompressors expect to see the magic themselves.
    bytes->seek(0, 0);
    const auto startsWith = [&](const auto& magic) {
        return got >= static_cast<std::int64_t>(sizeof magic) &&
               std::equal(std::begin(magic), std::end(magic), start);
    };
    if (startsWith(GzipMagic)) {
        return std::make_unique<GzipInput>(std::move(bytes));
    }
    if (startsWith(XzMagic)) {
        return std::make_unique<XzInput>(std::move(bytes));
    }
    return std::make_unique<PlainInput>(std::move(bytes));
}

}  // namespace

std::unique_ptr<ArchiveInput> ArchiveInput::fromFile(std::unique_ptr<os::SeekableFile> file) {
    return inputFor(std::make_unique<FileBytes>(std::move(file)));
}

// The bytes are not copied: the caller keeps them alive as long as the input is in use.
std::unique_ptr<ArchiveInput> ArchiveInput::fromMemory(std::string_view bytes) {
    return inputFor(std::make_unique<MemoryBytes>(bytes));
}

}  // namespace corvane::archive
