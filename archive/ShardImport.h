#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "archive/ImportPlan.h"
#include "archive/ImportProblem.h"
#include "platform/FileLock.h"
#include "storage/ShardListChange.h"

// Importing a shard's archive: its files unpacked into a folder of their own
// under the data directory's "Shards" folder, first under a temporary name,
// put in place (or in the place of the shard's previous folder) only once
// complete. Nothing is ever written outside that folder.
namespace corvane::archive {

inline constexpr std::string_view ImportFolderName = "Shards";

// The archive's entries judged, and what they say of the shard.
struct PreparedImport {
    std::string archivePath;
    ImportPlan plan;
    std::string name;        // the description's, else the archive's file name
    std::string executable;  // the description's, else the one executable it holds
    // The description's alone: what an update makes the shard run, keeping
    // the player's choice when the archive says nothing.
    std::string describedExecutable;
    // The description's options, which a new shard takes (an update keeps
    // the player's).
    ShardOptions options;
};

// Reads the archive's entry list and plans the import; `progress` is told the
// archive's bytes read. Throws ImportProblem (Unreadable, Encrypted,
// Damaged, SameName, TooManyEntries, Cancelled) before anything is written.
PreparedImport prepareImport(const std::string& archivePath, const ArchiveProgress& progress = {});

// The archive's file name without its directory and its archive extensions
// (".zip", ".7z", ".rar", ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar").
std::string archiveBaseName(std::string_view archivePath);

// The data directory's import folder, held for one import at a time: while
// an ImportArea lives, its lock is held, and what imports that were killed
// left there is gone.
class ImportArea {
public:
    // How long an import waits for another to finish: an unpacking of some
    // hundred megabytes.
    static constexpr std::chrono::milliseconds DefaultWait{60000};

    // Makes "Shards" in `dataDir` when missing, takes its lock and cleans up.
    // Waits for another import as the other locks do (see waitForLock):
    // throws LockBusy when it is not over in time or the wait is given up,
    // IoError when the lock cannot be made.
    explicit ImportArea(const std::string& dataDir, std::chrono::milliseconds wait = DefaultWait);

    // The data directory, with a trailing separator.
    const std::string& dataDir() const { return m_dataDir; }
    // The import folder, with a trailing separator.
    const std::string& directory() const { return m_directory; }
    // The full path of the folder `folder` in it, with a trailing separator.
    std::string folderPath(const std::string& folder) const;
    // The same as the shard list records it: in a spelling the data files
    // can hold (see os::dataFileSpelling), also before the folder exists.
    std::string recordedPath(const std::string& folder) const;
    // A folder name for the shard `name` that nothing in it bears yet.
    std::string freeFolderFor(std::string_view name) const;
    // The name of the folder of the import folder that `shardDir` is, if it
    // is one.
    std::optional<std::string> folderOf(const std::string& shardDir) const;

private:
    void removeLeftovers();

    std::string m_dataDir;
    std::string m_directory;
    os::FileLock m_lock;              // made with the directory, which a short spelling needs
    std::string m_recordedDirectory;  // m_directory as the shard list records it
};

// Files unpacked under a temporary name of the import folder. Dropped
// before they were put in place, they are removed.
class UnpackedFolder {
public:
    UnpackedFolder(const ImportArea& area, std::string temporaryName);
    ~UnpackedFolder();
    UnpackedFolder(const UnpackedFolder&) = delete;
    UnpackedFolder& operator=(const UnpackedFolder&) = delete;

    // Where the files are now.
    std::string path() const;
    // Puts the files in place as the folder `folder` of the import folder,
    // in the place of what is there (whose files are removed), and changes
    // the shard list by `edit`, as one step (see changeShardListSwapping),
    // once no Corvane reads the folder's files. Returns the list as written.
    // Throws ImportProblem (Failed), LockBusy, IoError or what `edit`
    // throws: nothing has changed then.
    ShardRegistry placeAs(const std::string& folder, const ShardListEdit& edit);

private:
    const ImportArea& m_area;
    std::string m_name;
    bool m_placed = false;
};

// A new, empty folder under a temporary name of `area`, for files to be put
// in place as one of its folders. Throws ImportProblem (Failed).
std::unique_ptr<UnpackedFolder> newUnpackedFolder(const ImportArea& area);

// Unpacks the planned entries of `prepared` into a new temporary folder of
// `area`: refused before anything is written when their files do not fit
// the free space (NoRoom); an entry that gives other bytes than its header
// declares stops it (WrongSize), as does a file where another entry needs a
// folder (SameName). `progress` is told the bytes written and the entries
// passed, of the plan's bytes and entries. Throws ImportProblem; whatever it
// had unpacked is then gone.
std::unique_ptr<UnpackedFolder> unpackArchive(const ImportArea& area,
                                              const PreparedImport& prepared,
                                              const ArchiveProgress& progress);

}  // namespace corvane::archive
