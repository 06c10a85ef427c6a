/*
 * Reads the lists of a zip or a 7z straight from the input and throws ArchiveError where they
 * would ask too much of libarchive. checkDemands picks the walk from the first 512 bytes: checkZip
 * steps through the central directory record by record, while check7z parses the header with
 * SevenZipHeader and, when that header is itself packed, unpacks it first with liblzma. Both walks
 * share one ArchiveInput whose position every read moves, so each seeks before it reads, and
 * checkDemands puts the position back at the end. Nothing is returned: coming back without an
 * exception means that no limit was passed.
 */
#include "archive/ArchiveDemands.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/LibArchiveOnDemand.h"

namespace corvane::archive {

namespace {

[[noreturn]] void damaged(const std::string& what) {
    throw ArchiveError(ArchiveError::Kind::Damaged, what);
}

[[noreturn]] void tooMany(std::uint64_t count) {
    throw ArchiveError(ArchiveError::Kind::TooMany, "too many entries")
        .asking(count, MostListedEntries);
}

// Builds the number from its highest byte down, so that the bytes 34 12 give 0x1234. The caller
// has to make sure that `at + size` lies within `bytes` and that `size` is at most 8.
std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Up to `size` bytes of the input from `offset`.
std::string readAt(ArchiveInput& input, std::uint64_t offset, std::size_t size) {
    std::string bytes;
    // A seek that fails or lands elsewhere gives an empty string, which callers treat like a file
    // too short to hold what they look for.
    if (input.seek(static_cast<std::int64_t>(offset), 0) != static_cast<std::int64_t>(offset)) {
        return bytes;
    }
    while (bytes.size() < size) {
        const std::optional<std::string_view> block = input.read();
        if (!block) {
            throw ArchiveError(ArchiveError::Kind::Unreadable, input.failure()->reason);
        }
        // An empty block is the end of the input, so the result can be shorter than asked; callers
        // test its length before they pick fields out of it.
        if (block->empty()) {
            break;
        }
        // Blocks come in the input's own size. The surplus of the last one is cut off here, but
        // the input has already moved past it, so the next reader cannot carry on from where this
        // one stopped and must seek.
        bytes.append(block->substr(0, size - bytes.size()));
    }
    return bytes;
}

// The input read at any offset, a window of it kept: a zip's directory is
// read record by record.
class WindowedBytes {
public:
    explicit WindowedBytes(ArchiveInput& input) : m_input(input) {}

    // Up to `size` bytes from `offset` (fewer at the end), valid until the
    // next call.
    std::string_view at(std::uint64_t offset, std::size_t size) {
        // A new window starts at the offset asked for and covers at least 256 KiB, so a walk
        // through rising offsets reads the file once per window and not once per record. After a
        // refill `offset - m_start` is 0, which keeps substr in range even when the window came
        // back empty.
        if (offset < m_start || offset + size > m_start + m_window.size()) {
            constexpr std::size_t Least = std::size_t(1) << 18;
            m_start = offset;
            m_window = readAt(m_input, offset, std::max(size, Least));
        }
        return std::string_view(m_window).substr(static_cast<std::size_t>(offset - m_start), size);
    }

private:
    ArchiveInput& m_input;
    std::uint64_t m_start = 0;
    std::string m_window;
};

// Where libarchive starts reading the central directory: from `at`, the
// first record or end record, as data may have been put in front of the
// directory; the end of the file when there is none.
std::uint64_t firstRecord(WindowedBytes& bytes, std::uint64_t size, std::uint64_t at) {
    constexpr std::size_t Window = std::size_t(1) << 16;
    for (;;) {
        // The 3 extra bytes let a four-byte signature that straddles two windows be found: `i`
        // runs from 0 to 65535, and the next window begins at exactly the position after that.
        const std::string_view ahead = bytes.at(at, Window + 3);
        for (std::size_t i = 0; i + 4 <= ahead.size(); ++i) {
            if (ahead.compare(i, 2, "PK") == 0 &&
                (ahead.compare(i + 2, 2, "\1\2") == 0 || ahead.compare(i + 2, 2, "\5\6") == 0 ||
                 ahead.compare(i + 2, 2, "\6\6") == 0)) {
                return at + i;
            }
        }
        // A short answer means that the file ended inside this window, so there is nowhere left to
        // look.
        if (ahead.size() < Window + 3) {
            return size;
        }
        at += Window;
    }
}

// Where libarchive would start reading the zip's central directory, as its
// seeking reader finds it: the end record nearest the end of the file, in
// its last 16 KiB, where it adds up (the directory's size back from it), or
// the Zip64 end record its locator names; nothing when neither does, and
// libarchive reads the entries one after the other.
std::optional<std::uint64_t> directoryStart(ArchiveInput& input) {
    constexpr std::size_t EndSize = 22;
    const std::uint64_t size = input.size();
    const auto tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, 16 << 10));
    const std::string tail = readAt(input, size - tailSize, tailSize);
    std::size_t at = tail.size() >= EndSize ? tail.size() - EndSize : 0;
    // Searches backwards, so the end record nearest the end of the file wins, even when an archive
    // comment follows it. Index 0 stands for "not found", as it does for a tail shorter than the
    // 22 bytes of an end record.
    while (at > 0 && tail.compare(at, 4, "PK\5\6") != 0) {
        --at;
    }
    if (at == 0) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> start;
    const std::uint64_t endAt = size - tailSize + at;
    const std::uint64_t directorySize = little(tail, at + 12, 4);
    // The archive must be on a single disk (both disk numbers 0, both entry counts equal), and the
    // directory must fit in front of the end record. That last test also keeps the subtraction
    // below from going under zero.
    if (little(tail, at + 4, 2) == 0 && little(tail, at + 6, 2) == 0 &&
        little(tail, at + 8, 2) == little(tail, at + 10, 2) &&
        little(tail, at + 16, 4) + directorySize <= endAt) {
        // Counts back from the end record and does not use the stated offset, which is wrong once
        // data has been put in front. With a directory of 100 bytes stated at 1000 and 50 bytes in
        // front, the end record is at 1150 and the start comes out as 1050.
        start = endAt - directorySize;
    }
    // A Zip64 locator is 20 bytes long and sits directly before the end record. It names the disk
    // (which must be 0), the offset of the Zip64 end record, and the number of disks (which must
    // be 1).
    if (at >= 20 && tail.compare(at - 20, 4, "PK\6\7") == 0 && little(tail, at - 16, 4) == 0 &&
        little(tail, at - 4, 4) == 1) {
        const std::string zip64 = readAt(input, little(tail, at - 12, 8), 56);
        // The record's size field leaves out its own first 12 bytes: a plain record states 44, and
        // 44 + 12 is the 56 read here. A record cut short counts as 0 and fails the range test, as
        // does a stated size so large that adding 12 wraps around.
        const std::uint64_t recordSize = zip64.size() == 56 ? little(zip64, 4, 8) + 12 : 0;
        if (recordSize >= 56 && recordSize <= 16384 && little(zip64, 16, 4) == 0 &&
            little(zip64, 20, 4) == 0 && little(zip64, 24, 8) == little(zip64, 32, 8)) {
            // Replaces the start worked out from the ordinary end record, whose 32-bit fields
            // cannot describe a large archive.
            start = little(zip64, 48, 8);
        }
    }
    return start;
}

// The zip's central directory, as libarchive walks it: each record after
// the other until an end record.
void checkZip(ArchiveInput& input) {
    constexpr std::size_t RecordSize = 46;
    const std::optional<std::uint64_t> start = directoryStart(input);
    if (!start) {
        return;
    }
    WindowedBytes bytes(input);
    // The walk begins at the first signature found from the start on, so bytes between the
    // computed start and the first record do no harm.
    std::uint64_t at = firstRecord(bytes, input.size(), *start);
    std::size_t records = 0;
    for (;;) {
        // `record` points into the window and lasts only until the next call of `at`, so all its
        // fields are used before the loop comes round.
        const std::string_view record = bytes.at(at, RecordSize);
        if (record.size() < 4 || record.compare(0, 4, "PK\1\2") != 0) {
            return;
        }
        if (record.size() < RecordSize) {
            return;  // libarchive finds it cut short
        }
        // Counts the records met and not the number the end record states, which need not agree
        // with them. The walk stops at the first record above the limit, so a huge directory is
        // not read to its end.
        if (++records > MostListedEntries) {
            tooMany(records);
        }
        const auto method = little(record, 10, 2);
        // Bit 0 of the flags marks an encrypted entry.
        const bool encrypted = (little(record, 8, 2) & 1) != 0;
        // Stored and deflated; an encrypted one libarchive refuses itself.
        if (method != 0 && method != 8 && !encrypted) {
            throw ArchiveError(ArchiveError::Kind::Unsupported,
                               "zip compression method " + std::to_string(method));
        }
        // The fixed 46 bytes are followed by the name, the extra field and the comment, whose
        // lengths stand at 28, 30 and 32. An entry with a 9-byte name and nothing else moves the
        // walk on by 55 bytes.
        at += RecordSize + little(record, 28, 2) + little(record, 30, 2) + little(record, 32, 2);
    }
}

// The ids of a 7z header's properties.
namespace property {
constexpr unsigned char End = 0x00;
constexpr unsigned char Header = 0x01;
constexpr unsigned char ArchiveProperties = 0x02;
constexpr unsigned char AdditionalStreamsInfo = 0x03;
constexpr unsigned char MainStreamsInfo = 0x04;
constexpr unsigned char FilesInfo = 0x05;
constexpr unsigned char PackInfo = 0x06;
constexpr unsigned char UnpackInfo = 0x07;
constexpr unsigned char SubStreamsInfo = 0x08;
constexpr unsigned char Size = 0x09;
constexpr unsigned char Crc = 0x0a;
constexpr unsigned char Folder = 0x0b;
constexpr unsigned char CodersUnpackSize = 0x0c;
constexpr unsigned char NumUnpackStream = 0x0d;
constexpr unsigned char EncodedHeader = 0x17;
}  // namespace property

// A 7z header, read as libarchive reads it.
class SevenZipHeader {
public:
    // The object is a cursor over the header's bytes: each reading method moves m_at forward and
    // none moves it back. The methods must therefore be called in the order in which the format
    // stores things, and fields of no interest must still be read to get past them.
    explicit SevenZipHeader(std::string bytes) : m_bytes(std::move(bytes)) {}

    struct Coder {
        std::string id;
        std::string properties;
    };
    struct Folder {
        std::vector<Coder> coders;
        std::uint64_t unpackSize = 0;  // of its last output, the folder's own
        bool crcDefined = false;
    };
    struct Streams {
        std::uint64_t packPosition = 0;
        std::vector<std::uint64_t> packSizes;
        std::vector<Folder> folders;
    };

    // The readers take their bytes through here or through take(), and both throw Damaged at the
    // end of the header. A header cut short thus ends the parse wherever it happens.
    unsigned char byte() {
        if (m_at >= m_bytes.size()) {
            damaged("the 7z header ends early");
        }
        return static_cast<unsigned char>(m_bytes[m_at++]);
    }

    // 7z's numbers: as many more bytes as the first has high bits set.
    std::uint64_t number() {
        // The bytes 81 34 show how it works: the top bit of 81 calls for one more byte, 34, the
        // low part; the next bit is clear, so the remaining bits of 81, here 1, go above it and
        // give 0x134. A first byte of ff is followed by eight full bytes.
        const unsigned char first = byte();
        std::uint64_t value = 0;
        unsigned char mask = 0x80;
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if ((first & mask) == 0) {
                return value | (std::uint64_t(first & (mask - 1)) << (8 * i));
            }
            value |= std::uint64_t(byte()) << (8 * i);
        }
        return value;
    }

    // A count of something libarchive makes a record for.
    std::size_t count() {
        // The limit is tested before the caller loops or allocates by the count, so a few bytes of
        // header cannot demand billions of records.
        const std::uint64_t value = number();
        if (value > MostListedEntries) {
            tooMany(value);
        }
        return static_cast<std::size_t>(value);
    }

    std::string take(std::uint64_t size) {
        // m_at never exceeds the size, so the subtraction cannot wrap, whereas `m_at + size` could
        // with a 64-bit `size` from the header.
        if (size > m_bytes.size() - m_at) {
            damaged("the 7z header ends early");
        }
        std::string taken = m_bytes.substr(m_at, static_cast<std::size_t>(size));
        m_at += static_cast<std::size_t>(size);
        return taken;
    }

    void expect(unsigned char id) {
        if (byte() != id) {
            damaged("the 7z header does not add up");
        }
    }

    // Which of `count` things are so: all, or a bit for each.
    std::vector<bool> defined(std::size_t count) {
        // A first byte other than 0 means that all are defined and no bits follow. Otherwise the
        // bits come highest first, eight to a byte: for 10 things two bytes are read, and the
        // ninth thing is the top bit of the second.
        if (byte() != 0) {
            return std::vector<bool>(count, true);
        }
        std::vector<bool> bits(count);
        unsigned char current = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 8 == 0) {
                current = byte();
            }
            bits[i] = (current & (0x80 >> (i % 8))) != 0;
        }
        return bits;
    }

    // Checksums are stored only for the things marked as defined, 4 bytes each. Their values are
    // skipped; the marks are returned, since subStreams needs to know which folders have one.
    std::vector<bool> digests(std::size_t count) {
        std::vector<bool> crcs = defined(count);
        take(4 * static_cast<std::uint64_t>(std::count(crcs.begin(), crcs.end(), true)));
        return crcs;
    }

    Folder folder() {
        Folder folder;
        const std::size_t coders = count();
        std::uint64_t inputs = 0;
        std::uint64_t outputs = 0;
        for (std::size_t i = 0; i < coders; ++i) {
            // The low four bits give the length of the coder's id, 0x10 says that its numbers of
            // inputs and outputs follow, and 0x20 that properties follow. Without 0x10 the coder
            // has one of each.
            const unsigned char flags = byte();
            if ((flags & 0x80) != 0) {
                damaged("a 7z coder of a kind libarchive does not read");
            }
            Coder coder{take(flags & 0x0f), {}};
            const bool simple = (flags & 0x10) == 0;
            inputs += simple ? 1 : count();
            outputs += simple ? 1 : count();
            if ((flags & 0x20) != 0) {
                coder.properties = take(number());
            }
            folder.coders.push_back(std::move(coder));
        }
        // Every output but one is bound to an input, so there must be at least `outputs - 1`
        // inputs. This keeps `packed` below from wrapping around.
        if (outputs == 0 || inputs + 1 < outputs) {
            damaged("the 7z header does not add up");
        }
        for (std::uint64_t pair = 0; pair + 1 < outputs; ++pair) {
            number();
            number();
        }
        // Inputs not bound to an output are fed from packed streams. Four coders with 7 inputs and
        // 4 outputs have 3 bound pairs and 4 packed streams; the indexes of those are listed only
        // when there is more than one.
        const std::uint64_t packed = inputs - (outputs - 1);
        for (std::uint64_t i = 0; packed > 1 && i < packed; ++i) {
            number();
        }
        // Kept aside for streams(), which later has to read one unpacked size for each output of
        // each folder.
        m_outputs = outputs;
        return folder;
    }

    Streams streams() {
        Streams streams;
        // `id` holds the property read last and not yet dealt with. Each section is optional, but
        // they are accepted in this order only; an id out of place reaches one of the End tests
        // and is reported as damage.
        unsigned char id = byte();
        if (id == property::PackInfo) {
            streams.packPosition = number();
            const std::size_t count = this->count();
            id = byte();
            if (id == property::Size) {
                for (std::size_t i = 0; i < count; ++i) {
                    streams.packSizes.push_back(number());
                }
                id = byte();
            }
            if (id == property::Crc) {
                digests(count);
                id = byte();
            }
            if (id != property::End) {
                damaged("the 7z header does not add up");
            }
            id = byte();
        }
        if (id == property::UnpackInfo) {
            expect(property::Folder);
            const std::size_t folders = count();
            if (byte() != 0) {
                damaged("a 7z of external folders");
            }
            std::vector<std::uint64_t> outputs;
            for (std::size_t i = 0; i < folders; ++i) {
                streams.folders.push_back(folder());
                outputs.push_back(m_outputs);
            }
            expect(property::CodersUnpackSize);
            // The sizes of all outputs stand in a row, folder after folder. Each overwrites the
            // one before, so the folder keeps that of its last output.
            for (std::size_t i = 0; i < folders; ++i) {
                for (std::uint64_t j = 0; j < outputs[i]; ++j) {
                    streams.folders[i].unpackSize = number();
                }
            }
            id = byte();
            if (id == property::Crc) {
                const std::vector<bool> crcs = digests(folders);
                for (std::size_t i = 0; i < folders; ++i) {
                    streams.folders[i].crcDefined = crcs[i];
                }
                id = byte();
            }
            if (id != property::End) {
                damaged("the 7z header does not add up");
            }
            id = byte();
        }
        if (id == property::SubStreamsInfo) {
            subStreams(streams.folders);
            id = byte();
        }
        if (id != property::End) {
            damaged("the 7z header does not add up");
        }
        return streams;
    }

    void subStreams(const std::vector<Folder>& folders) {
        // A folder holds one stream unless NumUnpackStream says otherwise.
        std::vector<std::size_t> streams(folders.size(), 1);
        unsigned char id = byte();
        std::size_t total = folders.size();
        if (id == property::NumUnpackStream) {
            total = 0;
            for (std::size_t& count : streams) {
                count = this->count();
                total += count;
                // Each count is within the limit by itself, but their sum also has to be, so it is
                // tested after every addition.
                if (total > MostListedEntries) {
                    tooMany(total);
                }
            }
            id = byte();
        }
        if (id == property::Size) {
            for (const std::size_t count : streams) {
                // The last size in a folder is not stored, as it is what remains of the folder's
                // unpacked size; a folder of 3 streams lists 2 sizes, and one of 0 or 1 lists
                // none.
                for (std::size_t i = 1; i < count; ++i) {
                    number();
                }
            }
            id = byte();
        }
        if (id == property::Crc) {
            std::size_t unknown = 0;
            for (std::size_t i = 0; i < folders.size(); ++i) {
                // A folder with a single stream and a checksum of its own already covers that
                // stream. With one such folder and another of 3 streams, digests follow for 3
                // streams and not for 4.
                unknown += streams[i] == 1 && folders[i].crcDefined ? 0 : streams[i];
            }
            digests(unknown);
            id = byte();
        }
        if (id != property::End) {
            damaged("the 7z header does not add up");
        }
    }

    // The header proper: the folders of its streams, and how many files.
    std::vector<Folder> header() {
        std::vector<Folder> folders;
        unsigned char id = byte();
        if (id == property::ArchiveProperties) {
            // Each property is a type byte, a size and that many bytes; a type of 0 ends the list.
            while (byte() != 0) {
                take(number());
            }
            id = byte();
        }
        // Folders of both sections are gathered, as the coders of either can ask for memory. Both
        // sections may be absent, in which case `id` passes through untouched.
        for (const unsigned char streamsId :
             {property::AdditionalStreamsInfo, property::MainStreamsInfo}) {
            if (id == streamsId) {
                std::vector<Folder> more = streams().folders;
                folders.insert(folders.end(), more.begin(), more.end());
                id = byte();
            }
        }
        if (id == property::FilesInfo) {
            // Only the number of files matters here, so the parse stops at it and leaves the names
            // and attributes unread.
            count();
        }
        return folders;
    }

    std::size_t at() const { return m_at; }

private:
    std::string m_bytes;
    std::size_t m_at = 0;
    std::uint64_t m_outputs = 0;  // of the last folder read
};

const std::string LzmaId("\x03\x01\x01", 3);
const std::string Lzma2Id("\x21", 1);
const std::string PpmdId("\x03\x04\x01", 3);
const std::string AesId("\x06\xf1\x07\x01", 4);

// The memory a coder's model asks for: an LZMA or LZMA2 dictionary, a PPMd
// model; others take little.
std::uint64_t coderMemory(const SevenZipHeader::Coder& coder) {
    const std::string& p = coder.properties;
    if (coder.id == LzmaId && p.size() >= 5) {
        // The first property byte holds the model's parameters, and the dictionary size follows in
        // four bytes.
        return little(p, 1, 4);
    }
    if (coder.id == Lzma2Id && !p.empty()) {
        const auto bits = static_cast<unsigned char>(p[0]);
        // One byte encodes the size as 2 or 3 times a power of two: 24 gives 2 << 23, which is 16
        // MiB, and 25 gives 3 << 23, which is 24 MiB. From 40 on it counts as the largest, 4 GiB
        // less one byte.
        return bits >= 40 ? 0xffffffff : std::uint64_t(2 | (bits & 1)) << (bits / 2 + 11);
    }
    if (coder.id == PpmdId && p.size() >= 5) {
        return little(p, 1, 4);
    }
    return 0;
}

bool isEncrypted(const std::vector<SevenZipHeader::Folder>& folders) {
    return std::any_of(folders.begin(), folders.end(), [](const SevenZipHeader::Folder& folder) {
        return std::any_of(folder.coders.begin(), folder.coders.end(),
                           [](const SevenZipHeader::Coder& coder) { return coder.id == AesId; });
    });
}

// The coders of one folder work at the same time, so their memory is added up. Folders are judged
// one by one and not summed: two of 64 MiB each count as 64 MiB.
void checkCoders(const std::vector<SevenZipHeader::Folder>& folders) {
    for (const SevenZipHeader::Folder& folder : folders) {
        std::uint64_t memory = 0;
        for (const SevenZipHeader::Coder& coder : folder.coders) {
            memory += coderMemory(coder);
        }
        if (memory > XzMemoryLimit) {
            throw ArchiveError(ArchiveError::Kind::TooDemanding, "7z")
                .asking(memory, XzMemoryLimit);
        }
    }
}

// The header that the encoded header's one folder packs, with LZMA or LZMA2.
std::string unpackHeader(ArchiveInput& input, const SevenZipHeader::Streams& streams) {
    if (streams.folders.size() != 1 || streams.packSizes.empty() ||
        streams.folders[0].coders.size() != 1) {
        throw ArchiveError(ArchiveError::Kind::Unsupported, "a 7z header packed in stages");
    }
    const SevenZipHeader::Coder& coder = streams.folders[0].coders[0];
    const std::uint64_t unpacked = streams.folders[0].unpackSize;
    // Both sizes are bounded before the buffer for the unpacked header is allocated below.
    if (unpacked > MostHeaderBytes || streams.packSizes[0] > MostHeaderBytes) {
        tooMany(unpacked);
    }
    lzma_filter filters[2] = {{coder.id == LzmaId ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, nullptr},
                              {LZMA_VLI_UNKNOWN, nullptr}};
    if (coder.id != LzmaId && coder.id != Lzma2Id) {
        throw ArchiveError(ArchiveError::Kind::Unsupported, "a 7z header not packed with LZMA");
    }
    // These are statics, so each function is looked up once, the first time a packed header gets
    // this far.
    static const auto decodeProperties = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_properties_decode);
    static const auto decoder = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_raw_decoder);
    static const auto code = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_code);
    static const auto end = CORVANE_LIBARCHIVE_DEPENDENCY(lzma_end);
    const auto* properties = reinterpret_cast<const std::uint8_t*>(coder.properties.data());
    if (decodeProperties(&filters[0], nullptr, properties, coder.properties.size()) != LZMA_OK) {
        damaged("the 7z header's coder does not add up");
    }
    std::string header(static_cast<std::size_t>(unpacked), '\0');
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret status = decoder(&stream, filters);
    // lzma_properties_decode allocated these options. The decoder needs them only while it is
    // being set up, so they can go as soon as `decoder` has returned, whether it succeeded or not.
    std::free(filters[0].options);  // liblzma's malloc, liblzma's libc
    stream.next_out = reinterpret_cast<std::uint8_t*>(header.data());
    stream.avail_out = header.size();
    // The packed header is fed block by block, as it comes: only the
    // unpacked one is held whole.
    std::uint64_t packedLeft = streams.packSizes[0];
    // Pack positions count from the end of the 32-byte start header. If the seek fails nothing is
    // fed, the output stays short, and the test after the loop reports it.
    if (input.seek(static_cast<std::int64_t>(32 + streams.packPosition), 0) < 0) {
        packedLeft = 0;
    }
    // Ends when the output is full and not at an end mark, which raw LZMA data need not have. A
    // decoder that could not be set up skips the loop altogether.
    while (status == LZMA_OK && stream.avail_out > 0) {
        // next_in points into the input's block, which the next read replaces, so a new block is
        // fetched only once the old one is used up.
        if (stream.avail_in == 0 && packedLeft > 0) {
            const std::optional<std::string_view> block = input.read();
            if (!block || block->empty()) {
                break;
            }
            const std::size_t taken =
                static_cast<std::size_t>(std::min<std::uint64_t>(block->size(), packedLeft));
            packedLeft -= taken;
            stream.next_in = reinterpret_cast<const std::uint8_t*>(block->data());
            stream.avail_in = taken;
        }
        status = code(&stream, packedLeft == 0 ? LZMA_FINISH : LZMA_RUN);
    }
    end(&stream);
    // The one test of success: whatever ended the loop early has left part of the header
    // unwritten.
    if (stream.avail_out > 0) {
        damaged("the 7z header cannot be unpacked");
    }
    return header;
}

void check7z(ArchiveInput& input, const std::string& start) {
    // Offset and size of the header stand at 12 and 20 of the start header, and the offset counts
    // from its end: 1000 means byte 1032 of the file.
    const std::uint64_t offset = little(start, 12, 8);
    const std::uint64_t size = little(start, 20, 8);
    if (size == 0) {
        return;  // no entries
    }
    if (size > MostHeaderBytes) {
        tooMany(size);
    }
    SevenZipHeader next(readAt(input, 32 + offset, static_cast<std::size_t>(size)));
    unsigned char id = next.byte();
    if (id == property::EncodedHeader) {
        const SevenZipHeader::Streams streams = next.streams();
        if (isEncrypted(streams.folders)) {
            return;  // libarchive says so itself
        }
        // Has to come before unpackHeader, which sets up a decoder with this very dictionary in
        // our own memory.
        checkCoders(streams.folders);
        SevenZipHeader unpacked(unpackHeader(input, streams));
        // Packing is undone once only: a header that unpacks to another encoded header is refused.
        if (unpacked.byte() != property::Header) {
            damaged("the 7z header does not add up");
        }
        checkCoders(unpacked.header());
        return;
    }
    if (id != property::Header) {
        damaged("the 7z header does not add up");
    }
    checkCoders(next.header());
}

// Whether `block` is a tar header: its checksum, the sum of its bytes with
// the checksum's own as spaces, is what it says.
bool isTarHeader(std::string_view block) {
    if (block.size() < 512) {
        return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < 512; ++i) {
        // A block of zeros sums to 256, the eight checksum bytes counted as spaces, but states 0,
        // so it is no header.
        sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(block[i]);
    }
    unsigned stated = 0;
    std::size_t i = 148;
    while (i < 156 && block[i] == ' ') {
        ++i;
    }
    // The checksum is octal text; the digits end at the first other character or at the end of the
    // field.
    for (; i < 156 && block[i] >= '0' && block[i] <= '7'; ++i) {
        stated = stated * 8 + static_cast<unsigned>(block[i] - '0');
    }
    return stated == sum;
}

}  // namespace

void checkDemands(ArchiveInput& input) {
    if (!input.seekable()) {
        return;  // a compressed tar
    }
    const std::uint64_t position = input.position();
    // A tar header fills 512 bytes, which also covers the 32 of a 7z's start header. The length
    // test below protects the fields check7z reads from it.
    const std::string start = readAt(input, 0, 512);
    const std::string_view signature("7z\xbc\xaf\x27\x1c", 6);
    if (start.size() >= 32 && start.starts_with(signature)) {
        check7z(input, start);
    } else if (start.starts_with("MZ") || start.starts_with("\x7f"
                                                            "ELF")) {
        // A program: libarchive looks for a 7z inside where 7-Zip's put it,
        // whose header is not checked here; a zip it finds by its end.
        constexpr std::uint64_t From = 0x27000;
        constexpr std::uint64_t To = 0x60000;
        // Reads the signature's length beyond the range, so that a signature starting right at
        // `To` is still found whole. A program shorter than `From` yields an empty string and goes
        // on to checkZip.
        if (readAt(input, From, To - From + signature.size()).find(signature) !=
            std::string::npos) {
            throw ArchiveError(ArchiveError::Kind::Unsupported, "a self-extracting 7z");
        }
        checkZip(input);
    } else if (!start.starts_with("Rar!\x1a\x07") && !isTarHeader(start)) {
        // libarchive takes a file with a zip's end for a zip, whatever is
        // in front.
        checkZip(input);
    }
    // The checks also return early when they find nothing to look at, so those paths end here too,
    // and the caller reads on from where it was.
    input.seek(static_cast<std::int64_t>(position), 0);
}

}  // namespace corvane::archive
