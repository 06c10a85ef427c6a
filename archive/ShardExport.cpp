/*
 * Writes a shard's files and its description into one zip. exportShard first collects every file
 * with its status, then streams each through ZipWriter in blocks, and adds the description last.
 * ZipWriter feeds libarchive, whose output comes back through a callback into a replacing writer,
 * and only finish commits that writer. Errors from the file system and from libarchive all end as
 * ExportProblem, and leaving early by an exception skips the commit.
 */
#include "archive/ShardExport.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "archive/EntryNames.h"
#include "archive/LibArchiveOnDemand.h"
#include "archive/ShardDescription.h"
#include "core/ShardFilesLock.h"
#include "platform/ArchiveFile.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"

namespace corvane::archive {

namespace {

// 262144 bytes, both for each read of a source file and for libarchive's output blocks.
constexpr std::size_t BlockSize = std::size_t(256) << 10;

struct FileToExport {
    std::string name;  // in the zip
    std::string path;  // on disk
    os::FileStatus status;
};

[[noreturn]] void failed(const std::string& file, const std::string& reason) {
    throw ExportProblem(ExportProblem::Kind::Failed, "\"" + file + "\": " + reason);
}

// A new libarchive writer; a library that cannot be loaded fails the export.
struct archive* newWriter() {
    try {
        loadLibArchive();
    } catch (const IoError& error) {
        failed(error.fileName(), error.reason());
    }
    return archive_write_new();
}

// The files a Start copies, each under the name it takes in the game
// directory: of two hand-picked files of one name, the last, which a Start
// leaves there.
std::vector<FileToExport> filesOf(const ShardType& shard) {
    std::vector<FileToExport> files;
    const auto add = [&files](const std::string& path) {
        std::string name(path::fileNamePart(path));
        // Dropping the earlier file of the same name lets the last one win: of "a/client.exe" and
        // "b/client.exe", only the second stays. The comparison is exact, letter case included.
        std::erase_if(files, [&name](const FileToExport& file) { return file.name == name; });
        if (!isValidUtf8(name)) {
            failed(path, "its name is not UTF-8");
        }
        if (name == DescriptionFileName) {
            failed(path, "the description file of an exported shard has this name");
        }
        const auto status = os::fileStatus(path, os::Links::Follow);
        if (!status) {
            failed(path, "it is missing or no regular file");
        }
        // The size kept here is the one later declared in the zip's header and checked against the
        // bytes read.
        files.push_back({std::move(name), path, *status});
    };
    try {
        if (shard.AllFiles) {
            for (const std::string& name : os::listFiles(shard.Dir)) {
                // Nothing is put between the two, so Dir must end with a separator.
                add(shard.Dir + name);
            }
        } else {
            std::for_each(shard.Files.begin(), shard.Files.end(), add);
        }
    } catch (const IoError& error) {
        failed(error.fileName(), error.reason());
    }
    return files;
}

// The zip being written: libarchive's writer over a replacing writer.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path)
        : m_path(path), m_archive(newWriter(), archive_write_free) {
        std::string reason;
        m_file = os::ReplacingWriter::tryOpen(path, reason, os::ReplacingWriter::InPlace::Never);
        if (!m_file) {
            failed(path, reason);
        }
        archive_write_set_format_zip(m_archive.get());
        archive_write_set_format_option(m_archive.get(), "zip", "compression", "deflate");
        archive_write_set_format_option(m_archive.get(), "zip", "compression-level", "6");
        archive_write_set_format_option(m_archive.get(), "zip", "hdrcharset", "UTF-8");
        archive_write_set_bytes_per_block(m_archive.get(), static_cast<int>(BlockSize));
        // Writes the last block at its true length instead of padding it to BlockSize.
        archive_write_set_bytes_in_last_block(m_archive.get(), 1);
        if (archive_write_open2(m_archive.get(), this, nullptr, write, nullptr, nullptr) !=
            ARCHIVE_OK) {
            fail();
        }
    }
    // libarchive keeps this object's address from archive_write_open2 for its callback, so the
    // object must stay where it is; this rules out moves as well.
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Exactly size bytes must follow through data before the next begin or finish.
    void begin(const std::string& name, std::uint64_t size, os::UnixTime modified,
               bool executable) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(
            archive_entry_new(), archive_entry_free);
        archive_entry_copy_pathname_w(entry.get(), wideName(name).c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), executable ? 0755 : 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
        archive_entry_set_mtime(entry.get(), modified.seconds, modified.nanoseconds);
        if (archive_write_header(m_archive.get(), entry.get()) != ARCHIVE_OK) {
            fail();
        }
    }

    void data(const char* bytes, std::size_t size) {
        if (archive_write_data(m_archive.get(), bytes, size) < 0) {
            fail();
        }
    }

    // Ends the zip and puts it in its place.
    void finish() {
        // Closing writes the zip's central directory through the callback, so it must succeed
        // before the commit; otherwise an incomplete zip would take the final name.
        if (archive_write_close(m_archive.get()) != ARCHIVE_OK) {
            fail();
        }
        try {
            m_file->commit();
        } catch (const IoError& error) {
            failed(error.fileName(), error.reason());
        }
    }

private:
    // An exception must not pass through libarchive's C code. The reason is stored instead and -1
    // returned, which makes the libarchive call fail, and fail() then reports the stored reason.
    static la_ssize_t write(struct archive* /*archive*/, void* data, const void* buffer,
                            size_t size) {
        auto* writer = static_cast<ZipWriter*>(data);
        try {
            writer->m_file->write({static_cast<const char*>(buffer), size});
        } catch (const IoError& error) {
            writer->m_writeFailure = error.reason();
            return -1;
        }
        return static_cast<la_ssize_t>(size);
    }

    // The system's own reason comes first, as libarchive knows only that its callback failed.
    [[noreturn]] void fail() {
        const char* message = archive_error_string(m_archive.get());
        failed(m_path, !m_writeFailure.empty() ? m_writeFailure
                       : message != nullptr    ? message
                                               : "cannot write the zip");
    }

    std::string m_path;
    // Declared before m_archive and so destroyed after it: archive_write_free may still close the
    // zip and call write, which uses this and m_writeFailure.
    std::unique_ptr<os::ReplacingWriter> m_file;
    std::string m_writeFailure;  // what the system said when a write failed
    // Freed also when the constructor throws.
    std::unique_ptr<struct archive, int (*)(struct archive*)> m_archive;
};

}  // namespace

ExportOutcome exportShard(const std::string& dataDir, const ShardType& shard,
                          const ShardOptions& options, const std::string& zipPath,
                          const ArchiveProgress& progress) {
    // Taken before the files are listed and held until the function returns, so listing and
    // reading fall under one lock. Hand-picked files take none.
    std::optional<ShardFilesLock> folder;
    if (shard.AllFiles && !shard.Dir.empty()) {
        folder.emplace(dataDir, shard.Dir, ShardFilesLock::Access::Read);
    }
    const os::Utf8ArchiveNames names;
    const std::vector<FileToExport> files = filesOf(shard);
    ExportOutcome outcome;
    std::uint64_t total = 0;
    for (const FileToExport& file : files) {
        total += file.status.size;
    }
    // Made only after filesOf has accepted every file, so an unsuitable one fails before any
    // output is begun.
    ZipWriter zip(zipPath);
    std::vector<char> block(BlockSize);
    for (const FileToExport& file : files) {
        const auto source = os::ReadFile::open(file.path);
        if (!source) {
            failed(file.path, "it cannot be opened");
        }
        zip.begin(file.name, file.status.size, os::unixTimeOf(file.status.modified),
                  os::isExecutable(file.status));
        try {
            std::uint64_t read = 0;
            while (const std::size_t got = source->read(block.data(), block.size())) {
                read += got;
                // Checked before the block is handed on, since the header has already declared the
                // size. With 100 bytes declared, reads of 60 and then 50 make 110, and the second
                // block is not written.
                if (read > file.status.size) {
                    failed(file.path, "it grew while it was being read");
                }
                zip.data(block.data(), got);
                // outcome.bytes holds the finished files and read the current one: 300 done and 50
                // read reports 350. An empty file reports nothing, as the loop body does not run.
                if (progress && !progress(outcome.bytes + read, total)) {
                    throw ExportProblem(ExportProblem::Kind::Cancelled, zipPath);
                }
            }
            if (read != file.status.size) {
                failed(file.path, "it shrank while it was being read");
            }
        } catch (const IoError& error) {
            failed(error.fileName(), error.reason());
        }
        outcome.bytes += file.status.size;
        ++outcome.files;
    }
    // An unsuitable name or executable is passed as empty, which formatDescription leaves out.
    // Written as it is, it would make parseDescription refuse the whole description, options
    // included.
    const std::string description = formatDescription(
        {isValidUtf8(shard.Name) ? shard.Name : "",
         isHoldableName(shard.ExeName, path::Style::Windows) && isValidUtf8(shard.ExeName)
             ? shard.ExeName
             : "",
         options});
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The description carries the time of the export, and counts neither in the outcome nor in the
    // progress total.
    zip.begin(std::string(DescriptionFileName), description.size(), {now.count(), 0}, false);
    zip.data(description.data(), description.size());
    zip.finish();
    return outcome;
}

}  // namespace corvane::archive
