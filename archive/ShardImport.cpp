#include "archive/ShardImport.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "core/ShardFolderSwap.h"
#include "platform/ArchiveFile.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane::archive {

namespace {

constexpr std::string_view UnpackingPrefix = ".unpacking-";
constexpr std::string_view PreviousPrefix = ".previous-";
constexpr std::string_view LockName = ".import.lock";
constexpr std::size_t BlockSize = std::size_t(256) << 10;
constexpr char Separator = path::separator(path::NativeStyle);

std::string withoutTrailingSeparator(std::string path) {
    if (path.size() > 1 && path.back() == Separator) {
        path.pop_back();
    }
    return path;
}

std::string randomName() {
    std::random_device random;
    char name[9];
    std::snprintf(name, sizeof name, "%08x", static_cast<unsigned>(random()));
    return std::string(UnpackingPrefix) + name;
}

// The room the files of `plan` take: each rounded up to the unit the file
// system allocates in.
std::uint64_t roomNeeded(const ImportPlan& plan, std::uint64_t unit) {
    std::uint64_t needed = 0;
    for (const PlannedEntry& entry : plan.entries) {
        needed += (entry.size + unit - 1) / unit * unit + (entry.directory ? unit : 0);
    }
    return needed;
}

[[noreturn]] void failed(const std::string& path, const std::string& reason) {
    throw ImportProblem(ImportProblem::Kind::Failed, "\"" + path + "\": " + reason);
}

// Writes the planned entries, read in archive order, below `root`.
class Unpacker {
public:
    Unpacker(std::string root, std::uint64_t total, const ArchiveProgress& progress)
        : m_root(std::move(root)), m_total(total), m_progress(progress), m_zeros(BlockSize) {}

    void unpack(ArchiveReader& reader, const PlannedEntry& entry) {
        const std::string path = makeParents(entry.parts, entry.directory);
        if (entry.directory) {
            return;
        }
        std::string reason;
        const auto file = os::NewFile::create(path, entry.executable, reason);
        if (!file) {
            failed(path, reason);
        }
        std::uint64_t written = 0;
        while (const auto block = reader.nextBlock()) {
            // A sparse entry's gap is written as the zeros it stands for.
            while (written < block->offset) {
                const auto zeros = static_cast<std::size_t>(
                    std::min<std::uint64_t>(block->offset - written, m_zeros.size()));
                write(*file, path, entry, written, {m_zeros.data(), zeros});
            }
            if (block->offset != written) {
                throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
            }
            write(*file, path, entry, written, block->bytes);
        }
        if (written != entry.size) {
            throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
        }
        if (const os::OsResult closed = file->close(entry.modified); !closed) {
            failed(path, closed.reason);
        }
    }

private:
    // Writes `bytes` of `entry` after the `written` ones, stopping the entry
    // once it gives more than it declares; tells the progress.
    void write(os::NewFile& file, const std::string& path, const PlannedEntry& entry,
               std::uint64_t& written, std::string_view bytes) {
        written += bytes.size();
        if (written > entry.size) {
            throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
        }
        std::string reason;
        if (!file.write(bytes.data(), bytes.size(), reason)) {
            failed(path, reason);
        }
        m_done += bytes.size();
        if (m_progress && !m_progress(m_done, m_total)) {
            throw ImportProblem(ImportProblem::Kind::Cancelled);
        }
    }

    static std::string joined(const std::vector<std::string>& parts) {
        std::string name;
        for (const std::string& part : parts) {
            name += (name.empty() ? "" : "/") + part;
        }
        return name;
    }

    // The entry's full path, with the folders above it (and itself, for a
    // folder) made.
    std::string makeParents(const std::vector<std::string>& parts, bool directory) {
        std::string path = m_root;
        const std::size_t folders = directory ? parts.size() : parts.size() - 1;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            path += Separator + parts[i];
            if (i < folders && m_made.insert(path).second) {
                if (const os::OsResult made = os::makeDirectory(path); !made) {
                    failed(path, made.reason);
                }
            }
        }
        return path;
    }

    std::string m_root;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    const ArchiveProgress& m_progress;
    std::vector<char> m_zeros;  // what a sparse entry's gap holds
    std::set<std::string> m_made;
};

// Makes the import folder `directory` when missing; the path of its lock file.
std::string madeLockFile(const std::string& directory) {
    os::makeDirectory(withoutTrailingSeparator(directory));
    return directory + std::string(LockName);
}

}  // namespace

std::string archiveBaseName(std::string_view archivePath) {
    // Windows takes "/" as a separator too.
    const std::size_t last =
        archivePath.find_last_of(path::NativeStyle == path::Style::Windows ? "/\\:" : "/");
    std::string name(last == std::string_view::npos ? archivePath : archivePath.substr(last + 1));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    for (const std::string_view extension :
         {".tar.gz", ".tar.xz", ".tgz", ".txz", ".tar", ".zip", ".7z", ".rar"}) {
        if (lower.size() > extension.size() && lower.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

PreparedImport prepareImport(const std::string& archivePath) {
    PreparedImport prepared;
    prepared.archivePath = archivePath;
    try {
        ArchiveReader reader(archivePath);
        prepared.plan = planImport(listEntries(reader));
    } catch (const ArchiveError& error) {
        throw ImportProblem(
            error.encrypted() ? ImportProblem::Kind::Encrypted : ImportProblem::Kind::Unreadable,
            error.what());
    }
    if (prepared.plan.encrypted) {
        throw ImportProblem(ImportProblem::Kind::Encrypted);
    }
    if (prepared.plan.sameName) {
        throw ImportProblem(ImportProblem::Kind::SameName, *prepared.plan.sameName);
    }
    const ShardDescription description = prepared.plan.description.value_or(ShardDescription{});
    prepared.name = description.name.empty() ? archiveBaseName(archivePath) : description.name;
    prepared.describedExecutable = description.executable;
    prepared.executable =
        description.executable.empty() ? prepared.plan.executable : description.executable;
    return prepared;
}

ImportArea::ImportArea(const std::string& dataDir, std::chrono::milliseconds wait)
    : m_dataDir(path::withTrailingSeparator(dataDir)),
      m_directory(path::withTrailingSeparator(m_dataDir + std::string(ImportFolderName))),
      m_lock(madeLockFile(m_directory), wait),
      m_recordedDirectory(path::withTrailingSeparator(os::dataFileSpelling(m_directory))) {
    if (m_lock.state() == os::FileLock::State::Busy) {
        throw ImportProblem(ImportProblem::Kind::Busy, m_directory);
    }
    if (!m_lock.held()) {
        failed(m_directory + std::string(LockName), m_lock.reason());
    }
    removeLeftovers();
}

void ImportArea::removeLeftovers() {
    // A swap that a killed Corvane left is finished or undone first: its
    // folders are what it needs for that.
    const std::vector<std::string> underWay = finishStaleSwaps(m_dataDir);
    for (const std::string& name : os::namesIn(m_directory).value_or(std::vector<std::string>{})) {
        const std::string path = m_directory + name;
        if (std::find(underWay.begin(), underWay.end(), path) != underWay.end()) {
            continue;
        }
        if (name.starts_with(UnpackingPrefix)) {
            os::removeTree(path);
        } else if (name.starts_with(PreviousPrefix)) {
            // A swap killed halfway leaves the previous folder aside and none
            // in its place: it goes back.
            const std::string folder = m_directory + name.substr(PreviousPrefix.size());
            if (os::directoryExists(folder) || !os::renameDirectory(path, folder)) {
                os::removeTree(path);
            }
        }
    }
}

std::string ImportArea::folderPath(const std::string& folder) const {
    return m_directory + folder + Separator;
}

std::string ImportArea::recordedPath(const std::string& folder) const {
    return m_recordedDirectory + folder + Separator;
}

std::string ImportArea::freeFolderFor(std::string_view name) const {
    std::set<std::string> taken;
    for (const std::string& existing :
         os::namesIn(m_directory).value_or(std::vector<std::string>{})) {
        taken.insert(sameNameKey(existing));
    }
    const std::string base = folderNameFor(name);
    std::string folder = base;
    for (int n = 2; taken.count(sameNameKey(folder)) != 0; ++n) {
        folder = base + " (" + std::to_string(n) + ")";
    }
    return folder;
}

std::optional<std::string> ImportArea::folderOf(const std::string& shardDir) const {
    const std::string& directory =
        shardDir.starts_with(m_directory) ? m_directory : m_recordedDirectory;
    if (!shardDir.starts_with(directory)) {
        return std::nullopt;
    }
    const std::string folder = withoutTrailingSeparator(shardDir.substr(directory.size()));
    if (!isHoldableName(folder) || folder.starts_with('.')) {
        return std::nullopt;
    }
    return folder;
}

UnpackedFolder::UnpackedFolder(const ImportArea& area, std::string temporaryName)
    : m_area(area), m_name(std::move(temporaryName)) {}

UnpackedFolder::~UnpackedFolder() {
    if (!m_placed) {
        os::removeTree(path());
    }
}

std::string UnpackedFolder::path() const {
    return m_area.directory() + m_name;
}

ShardRegistry UnpackedFolder::placeAs(const std::string& folder, const ShardListEdit& edit) {
    const std::string target = withoutTrailingSeparator(m_area.folderPath(folder));
    const ShardFilesLock files(m_area.dataDir(), target, ShardFilesLock::Access::Replace);
    ShardRegistry written;
    try {
        written = changeShardListSwapping(
            m_area.dataDir(), files,
            {target, path(), m_area.directory() + std::string(PreviousPrefix) + folder}, edit);
    } catch (const IoError& error) {
        throw ImportProblem(ImportProblem::Kind::Failed, error.what());
    }
    m_placed = true;
    return written;
}

std::unique_ptr<UnpackedFolder> unpackArchive(const ImportArea& area,
                                              const PreparedImport& prepared,
                                              const ArchiveProgress& progress) {
    const ImportPlan& plan = prepared.plan;
    if (const auto space = os::freeSpace(area.directory())) {
        const std::uint64_t needed = roomNeeded(plan, space->allocationUnit);
        if (needed > space->bytes) {
            throw ImportProblem(ImportProblem::Kind::NoRoom, area.directory(), needed,
                                space->bytes);
        }
    }
    auto folder = std::make_unique<UnpackedFolder>(area, randomName());
    if (const os::OsResult made = os::makeDirectory(folder->path()); !made) {
        failed(folder->path(), made.reason);
    }
    try {
        ArchiveReader reader(prepared.archivePath);
        Unpacker unpacker(folder->path(), plan.bytes, progress);
        ArchiveEntry entry;
        auto planned = plan.entries.begin();
        for (std::size_t index = 0; planned != plan.entries.end() && reader.next(entry); ++index) {
            if (planned->index == index) {
                unpacker.unpack(reader, *planned++);
            }
        }
        if (planned != plan.entries.end()) {
            throw ImportProblem(ImportProblem::Kind::Unreadable, "the archive changed");
        }
    } catch (const ArchiveError& error) {
        throw ImportProblem(ImportProblem::Kind::Unreadable, error.what());
    }
    return folder;
}

}  // namespace corvane::archive
