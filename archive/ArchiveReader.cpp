#include "archive/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "archive/ArchiveDemands.h"
#include "archive/EntryNames.h"
#include "archive/LibArchiveOnDemand.h"
#include "platform/IoError.h"

namespace corvane::archive {

namespace {

// A new libarchive reader; a library that cannot be loaded is an archive
// that cannot be read.
struct archive* newReader() {
    try {
        loadLibArchive();
    } catch (const IoError& error) {
        throw ArchiveError(ArchiveError::Kind::Unreadable, error.what());
    }
    return archive_read_new();
}

}  // namespace

// libarchive's callbacks, reading the archive through its input.
struct ArchiveReader::Callbacks {
    static la_ssize_t read(struct archive* /*archive*/, void* data, const void** buffer) {
        const std::optional<std::string_view> bytes = static_cast<ArchiveInput*>(data)->read();
        if (!bytes) {
            return ARCHIVE_FATAL;
        }
        *buffer = bytes->data();
        return static_cast<la_ssize_t>(bytes->size());
    }

    static la_int64_t seek(struct archive* /*archive*/, void* data, la_int64_t offset, int whence) {
        const std::int64_t position = static_cast<ArchiveInput*>(data)->seek(offset, whence);
        return position < 0 ? ARCHIVE_FATAL : position;
    }

    static la_int64_t skip(struct archive* archive, void* data, la_int64_t request) {
        const la_int64_t here = seek(archive, data, 0, SEEK_CUR);
        const la_int64_t there = seek(archive, data, request, SEEK_CUR);
        return here < 0 || there < 0 ? 0 : there - here;
    }
};

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

EntryKind kindOf(struct archive_entry* entry) {
    if (archive_entry_hardlink(entry) != nullptr) {
        return EntryKind::Link;
    }
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            return EntryKind::File;
        case AE_IFDIR:
            return EntryKind::Directory;
        case AE_IFLNK:
            return EntryKind::Link;
        case AE_IFCHR:
        case AE_IFBLK:
            return EntryKind::Device;
        case AE_IFIFO:
            return EntryKind::Fifo;
        case AE_IFSOCK:
            return EntryKind::Socket;
        default:
            return EntryKind::Other;
    }
}

}  // namespace

ArchiveReader::ArchiveReader(const std::string& path) : m_archive(newReader(), archive_read_free) {
    std::string reason;
    auto file = os::SeekableFile::open(path, reason);
    if (!file) {
        throw ArchiveError(ArchiveError::Kind::Unreadable, reason);
    }
    m_input = ArchiveInput::fromFile(std::move(file));
    open();
}

ArchiveReader::ArchiveReader(std::string_view bytes) : m_archive(newReader(), archive_read_free) {
    m_input = ArchiveInput::fromMemory(bytes);
    open();
}

void ArchiveReader::open() {
    // The formats shards are handed out in, and nothing else: no format
    // that refers to files outside the archive (mtree) or needs no header.
    // Their gzip or xz the input undoes.
    archive_read_support_format_zip(m_archive.get());
    archive_read_support_format_7zip(m_archive.get());
    archive_read_support_format_rar(m_archive.get());
    archive_read_support_format_rar5(m_archive.get());
    archive_read_support_format_tar(m_archive.get());
    archive_read_support_format_gnutar(m_archive.get());
    // A zip name without the UTF-8 flag is in the format's own code page;
    // nameOf takes back the bytes of those that are UTF-8 all the same.
    archive_read_set_format_option(m_archive.get(), "zip", "hdrcharset", "CP437");
    checkDemands(*m_input);
    archive_read_set_callback_data(m_archive.get(), m_input.get());
    archive_read_set_read_callback(m_archive.get(), Callbacks::read);
    if (m_input->seekable()) {
        archive_read_set_seek_callback(m_archive.get(), Callbacks::seek);
        archive_read_set_skip_callback(m_archive.get(), Callbacks::skip);
    }
    if (archive_read_open1(m_archive.get()) != ARCHIVE_OK) {
        if (m_input->failure()) {
            fail(false);
        }
        const char* message = archive_error_string(m_archive.get());
        throw ArchiveError(ArchiveError::Kind::Unreadable,
                           message != nullptr ? message : "cannot open the archive");
    }
}

void ArchiveReader::fail(bool inEntry) {
    const auto place = inEntry ? ArchiveError::Place::InEntry : ArchiveError::Place::AfterEntry;
    // A failure of the input is what libarchive met first.
    if (const auto& failure = m_input->failure()) {
        switch (failure->kind) {
            case InputFailure::Kind::Unreadable:
                throw ArchiveError(ArchiveError::Kind::Unreadable, failure->reason);
            case InputFailure::Kind::TooDemanding:
                throw ArchiveError(ArchiveError::Kind::TooDemanding, failure->reason)
                    .asking(failure->needed, XzMemoryLimit);
            case InputFailure::Kind::Damaged:
                throw ArchiveError(ArchiveError::Kind::Damaged, failure->reason, m_entryNumber,
                                   m_entryName, place);
        }
    }
    const char* message = archive_error_string(m_archive.get());
    // Once open, the format knows whether it met encrypted entries.
    const ArchiveError::Kind kind = archive_read_has_encrypted_entries(m_archive.get()) > 0
                                        ? ArchiveError::Kind::Encrypted
                                        : ArchiveError::Kind::Damaged;
    throw ArchiveError(kind, message != nullptr ? message : "damaged", m_entryNumber, m_entryName,
                       place);
}

std::string ArchiveReader::nameOf(struct archive_entry* entry) const {
    // The wide form: libarchive's UTF-8 form goes through the ANSI code page
    // on Windows, which loses every character beyond it.
    const wchar_t* wide = archive_entry_pathname_w(entry);
    if (wide == nullptr) {
        // Bytes that the format does not say are Unicode and that are no
        // text in the (UTF-8) locale either.
        const char* bytes = archive_entry_pathname(entry);
        return zipNameWithoutFlag(bytes != nullptr ? bytes : "");
    }
    std::string name = utf8FromWide(wide);
    std::string bytes;
    // A zip name read as CP437 whose bytes are UTF-8 after all: most tools
    // write such names without the flag. (A flagged name made only of
    // characters whose CP437 bytes happen to form UTF-8 is read the same
    // way; no real name looks like that.)
    if (m_zip && !isAscii(name) && utf8ToCp437(name, bytes) && isValidUtf8(bytes)) {
        return bytes;
    }
    return name;
}

bool ArchiveReader::next(ArchiveEntry& entry) {
    struct archive_entry* header = nullptr;
    const int status = archive_read_next_header(m_archive.get(), &header);
    if (status == ARCHIVE_EOF) {
        if (!m_input->finish()) {
            fail(false);
        }
        return false;
    }
    // The one warning that is no damage: the name is UTF-8 by the format's
    // word and is not, and libarchive keeps none of it. The entry is listed
    // and not unpacked; any other warning refuses the archive.
    const bool nameless = status == ARCHIVE_WARN && archive_entry_pathname_w(header) == nullptr &&
                          archive_entry_pathname(header) == nullptr;
    if (status != ARCHIVE_OK && !nameless) {
        fail(false);
    }
    m_zip = archive_format(m_archive.get()) == ARCHIVE_FORMAT_ZIP;
    entry.nameUnreadable = nameless;
    entry.name = nameless ? std::string() : nameOf(header);
    m_entryName = entry.name;
    ++m_entryNumber;
    entry.kind = kindOf(header);
    entry.size = archive_entry_size_is_set(header) != 0
                     ? std::optional(static_cast<std::uint64_t>(archive_entry_size(header)))
                     : std::nullopt;
    entry.modified = archive_entry_mtime_is_set(header) != 0
                         ? std::optional(os::UnixTime{
                               archive_entry_mtime(header),
                               static_cast<std::int32_t>(archive_entry_mtime_nsec(header))})
                         : std::nullopt;
    entry.executable = (archive_entry_perm(header) & 0111) != 0;
    entry.encrypted = archive_entry_is_encrypted(header) != 0;
    entry.sparse = archive_entry_sparse_count(header) > 0;
    return true;
}

std::optional<ArchiveReader::Block> ArchiveReader::nextBlock() {
    const void* data = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(m_archive.get(), &data, &size, &offset);
    if (status == ARCHIVE_EOF) {
        return std::nullopt;
    }
    if (status != ARCHIVE_OK || offset < 0) {
        fail(true);
    }
    return Block{{static_cast<const char*>(data), size}, static_cast<std::uint64_t>(offset)};
}

std::size_t ArchiveReader::read(char* buffer, std::size_t size) {
    const la_ssize_t got = archive_read_data(m_archive.get(), buffer, size);
    if (got < 0) {
        fail(true);
    }
    return static_cast<std::size_t>(got);
}

}  // namespace corvane::archive
