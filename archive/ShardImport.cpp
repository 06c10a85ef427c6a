#include "archive/ShardImport.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "archive/WorkingNames.h"
#include "core/LockWait.h"
#include "core/ShardFolderSwap.h"
#include "platform/ArchiveFile.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane::archive {

namespace {

constexpr char Separator = path::separator(path::NativeStyle);

// The length check keeps a lone separator, the root folder, from becoming an empty path.
std::string withoutTrailingSeparator(std::string path) {
    if (path.size() > 1 && path.back() == Separator) {
        path.pop_back();
    }
    return path;
}

std::string randomName() {
    std::random_device random;
    return unpackingName(static_cast<unsigned>(random()));
}

// Whether `path` is a directory itself, not a link to one: the cleanup
// removes nothing it did not make.
bool isRealDirectory(const std::string& path) {
    return os::directoryExists(path) && !os::fileStatus(path, os::Links::DoNotFollow);
}

[[noreturn]] void failed(const std::string& path, const std::string& reason) {
    throw ImportProblem(ImportProblem::Kind::Failed, "\"" + path + "\": " + reason);
}

// Writes the entries the plan places, read in archive order, below `root`.
class Unpacker {
public:
    // `total`: the bytes and the entries to come, as progress counts them.
    Unpacker(std::string root, std::uint64_t total, const ArchiveProgress& progress)
        : m_root(std::move(root)), m_total(total), m_progress(progress) {}

    // Unpacks `entry`, where the plan places the reader's current entry
    // `header`.
    void unpack(ArchiveReader& reader, const ArchiveEntry& header, const PlacedEntry& entry) {
        const std::string path = makeParents(entry);
        if (entry.directory) {
            return;
        }
        std::string reason;
        const auto file = os::NewFile::create(path, entry.executable, reason);
        if (!file) {
            takenOrFailed(path, entry, reason);
        }
        std::uint64_t written = 0;
        while (const auto block = reader.nextBlock()) {
            // A sparse entry's holes stay holes.
            if (block->offset < written) {
                throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
            }
            skip(*file, path, entry, written, block->offset - written);
            write(*file, path, entry, written, block->bytes);
        }
        if (header.sparse) {
            skip(*file, path, entry, written, entry.size - written);  // one that ends in a hole
        }
        if (written != entry.size) {
            throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
        }
        if (const os::OsResult closed = file->close(entry.modified); !closed) {
            failed(path, closed.reason);
        }
    }

    // One more entry of the archive passed, unpacked or not: a cancel is
    // seen between any two, however small.
    void entryDone() { done(1); }

private:
    // Writes `bytes` of `entry` after the `written` ones, stopping the entry
    // once it gives more than it declares; tells the progress.
    void write(os::NewFile& file, const std::string& path, const PlacedEntry& entry,
               std::uint64_t& written, std::string_view bytes) {
        advance(entry, written, bytes.size());
        std::string reason;
        if (!file.write(bytes.data(), bytes.size(), reason)) {
            failed(path, reason);
        }
        done(bytes.size());
    }

    // Leaves a hole of `size` bytes after the `written` ones.
    void skip(os::NewFile& file, const std::string& path, const PlacedEntry& entry,
              std::uint64_t& written, std::uint64_t size) {
        if (size == 0) {
            return;
        }
        advance(entry, written, size);
        std::string reason;
        if (!file.skip(size, reason)) {
            failed(path, reason);
        }
        done(size);
    }

    static void advance(const PlacedEntry& entry, std::uint64_t& written, std::uint64_t size) {
        written += size;
        if (written > entry.size) {
            throw ImportProblem(ImportProblem::Kind::WrongSize, joined(entry.parts));
        }
    }

    void done(std::uint64_t size) {
        m_done += size;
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

    // Why `path` could not be made: an entry unpacked before took its name,
    // as a file or a folder (the plan finds two entries of one name, not a
    // file where another needs a folder), or the system's reason.
    [[noreturn]] static void takenOrFailed(const std::string& path, const PlacedEntry& entry,
                                           const std::string& reason) {
        if (os::directoryExists(path) || os::fileStatus(path, os::Links::DoNotFollow)) {
            throw ImportProblem(ImportProblem::Kind::SameName, joined(entry.parts));
        }
        failed(path, reason);
    }

    // The entry's full path, with the folders above it (and itself, for a
    // folder) made. Entries come folder by folder, so the folders of the
    // last one are not made again.
    std::string makeParents(const PlacedEntry& entry) {
        const std::size_t folders = entry.directory ? entry.parts.size() : entry.parts.size() - 1;
        std::string path = m_root;
        for (std::size_t i = 0; i < entry.parts.size(); ++i) {
            path += Separator + entry.parts[i];
            if (i < folders && !m_lastFolder.starts_with(path + Separator) &&
                m_lastFolder != path) {
                // A folder there is fine (one made for an entry before);
                // anything else took the name.
                if (const os::OsResult made = os::makeDirectory(path); !isRealDirectory(path)) {
                    takenOrFailed(path, entry, made ? "Not a directory" : made.reason);
                }
            }
        }
        if (folders > 0) {
            m_lastFolder = entry.directory ? path : path.substr(0, path.rfind(Separator));
        }
        return path;
    }

    std::string m_root;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    const ArchiveProgress& m_progress;
    std::string m_lastFolder;  // the last that was made or found
};

// Makes the import folder `directory` when missing; the path of its lock file.
std::string madeLockFile(const std::string& directory) {
    os::makeDirectory(withoutTrailingSeparator(directory));
    return directory + std::string(ImportLockName);
}

}  // namespace

std::string archiveBaseName(std::string_view archivePath) {
    // Windows takes "/" as a separator too.
    const std::size_t last =
        archivePath.find_last_of(path::NativeStyle == path::Style::Windows ? "/\\:" : "/");
    std::string name(last == std::string_view::npos ? archivePath : archivePath.substr(last + 1));
    std::string lower = name;
    // Only ASCII letters change, so `lower` keeps the length of `name` and UTF-8 bytes stay whole.
    // "My.Shard.TAR.GZ" thus gives "My.Shard" with its case kept.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    for (const std::string_view extension :
         {".tar.gz", ".tar.xz", ".tgz", ".txz", ".tar", ".zip", ".7z", ".rar"}) {
        // A name that is nothing but an extension, such as ".zip", stays as it is, so the result
        // is not emptied. One extension at most is removed.
        if (lower.size() > extension.size() && lower.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

PreparedImport prepareImport(const std::string& archivePath, const ArchiveProgress& progress) {
    PreparedImport prepared;
    prepared.archivePath = archivePath;
    try {
        prepared.plan = planImport([&] { return std::make_unique<ArchiveReader>(archivePath); },
                                   path::NativeStyle, progress);
    } catch (const ArchiveError& error) {
        throw ImportProblem(error);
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
    prepared.options = description.options;
    prepared.executable =
        description.executable.empty() ? prepared.plan.executable : description.executable;
    return prepared;
}

ImportArea::ImportArea(const std::string& dataDir, std::chrono::milliseconds wait)
    : m_dataDir(path::withTrailingSeparator(dataDir)),
      m_directory(path::withTrailingSeparator(m_dataDir + std::string(ImportFolderName))),
      m_lock(waitForLock(madeLockFile(m_directory), wait, os::FileLock::Mode::Exclusive,
                         LockedThing::ImportFolder, m_directory)),
      m_recordedDirectory(path::withTrailingSeparator(os::dataFileSpelling(m_directory))) {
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
        const WorkingName working = workingNameOf(name);
        if (working == WorkingName::Unpacking && isRealDirectory(path)) {
            os::removeTree(path);
        } else if (working == WorkingName::Previous && isRealDirectory(path)) {
            // A swap killed halfway leaves the previous folder aside and none
            // in its place: it goes back.
            const std::string folder = m_directory + std::string(previousFolder(name));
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
    for (int n = 2;
         taken.count(sameNameKey(folder)) != 0 || workingNameOf(folder) != WorkingName::None; ++n) {
        folder = base + " (" + std::to_string(n) + ")";
    }
    return folder;
}

std::optional<std::string> ImportArea::folderOf(const std::string& shardDir) const {
    // A path may come in either spelling, the full one or the one the shard list records, so both
    // are tried as prefixes.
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

// Makes nothing on disk; unpackArchive creates the folder. `area` is held by reference and must
// outlive this object.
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
            m_area.dataDir(), files, {target, path(), m_area.directory() + previousName(folder)},
            edit);
    } catch (const IoError& error) {
        throw ImportProblem(ImportProblem::Kind::Failed, error.what());
    }
    m_placed = true;
    return written;
}

std::unique_ptr<UnpackedFolder> newUnpackedFolder(const ImportArea& area) {
    auto folder = std::make_unique<UnpackedFolder>(area, randomName());
    if (const os::OsResult made = os::makeDirectory(folder->path()); !made) {
        failed(folder->path(), made.reason);
    }
    return folder;
}

std::unique_ptr<UnpackedFolder> unpackArchive(const ImportArea& area,
                                              const PreparedImport& prepared,
                                              const ArchiveProgress& progress) {
    const ImportPlan& plan = prepared.plan;
    if (const auto space = os::freeSpace(area.directory())) {
        const std::uint64_t needed = plan.room.forUnit(space->allocationUnit);
        if (needed > space->bytes) {
            throw ImportProblem(ImportProblem::Kind::NoRoom, area.directory(), needed,
                                space->bytes);
        }
    }
    auto folder = newUnpackedFolder(area);
    try {
        ArchiveReader reader(prepared.archivePath);
        Unpacker unpacker(folder->path(), plan.bytes + plan.entryCount, progress);
        ArchiveEntry entry;
        std::size_t index = 0;
        std::size_t unpacked = 0;
        std::uint64_t declared = 0;
        for (; reader.next(entry); ++index) {
            if (const auto placed = placeEntry(entry, index, plan)) {
                // What the free-space check allowed, and no more.
                declared += placed->directory ? 0 : placed->size;
                if (++unpacked > plan.toUnpack || declared > plan.bytes) {
                    break;
                }
                unpacker.unpack(reader, entry, *placed);
            }
            unpacker.entryDone();
        }
        if (index != plan.entryCount || unpacked != plan.toUnpack) {
            throw ImportProblem(ImportProblem::Kind::Unreadable, "the archive changed");
        }
    } catch (const ArchiveError& error) {
        throw ImportProblem(error);
    }
    return folder;
}

}  // namespace corvane::archive
