#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ShardOptions.h"
#include "core/StateHolder.h"
#include "core/StoreLock.h"
#include "platform/FileStatus.h"
#include "platform/Launch.h"

// Start and launch without any window: the main window is one caller, a
// command-line start another.
namespace corvane {

class GameStore;

// Told the number of files copied so far and the number to copy: once with 0
// before the first copy, then after each file, whether or not it was copied.
using CopyProgress = std::function<void(std::size_t done, std::size_t total)>;

// What the copy loop did.
struct CopyOutcome {
    std::string gameDir;                  // where the files went
    std::size_t total = 0;                // files to copy
    std::size_t failed = 0;               // files that could not be copied
    std::string firstFailed;              // the source of the first of them
    std::string firstReason;              // and the system's reason
    bool firstNameUnfit = false;          // the first was left out for a name the list cannot hold
    bool firstNameNotRecordable = false;  // or for a name the store's record cannot hold
    std::size_t skipped = 0;              // files already in place, not copied again
    bool noRoom = false;           // nothing was copied: the game directory's disk is too full
    std::size_t setAside = 0;      // game files that no record explained, kept aside first
    std::string asideDirectory{};  // where those are

    bool allCopied() const { return failed == 0; }
};

// Notes the current directory and makes it current again when it goes, so
// that a Start leaves it as it found it however it ends.
class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper();
    ~CurrentDirectoryKeeper();
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

private:
    std::string m_directory;
};

// The statuses of shard files and of the game files of their names, as a
// Start reads them: side by side, each a directory at a time. `sources` are
// names in `sourceDirectory` (paths where it is empty), links followed;
// `names` are in `gameDir`, links not followed.
struct StatusesSideBySide {
    std::vector<std::optional<os::FileStatus>> sources;
    std::vector<std::optional<os::FileStatus>> games;
};
StatusesSideBySide readStatusesSideBySide(const std::string& sourceDirectory,
                                          const StringList& sources, const std::string& gameDir,
                                          const StringList& names);

// The data directory that holds the game directory's store: BaseDir, or the
// current directory when that is not set.
std::string dataDirectoryOf(const TForm00& state);

// The game directory that a shard's Start, verify and restore work in: its
// own (the game-dir option), else the configuration's.
std::string gameDirectoryFor(const TForm00& state, const ShardOptions& options);

// Start's work on the shard found for it, up to the end of the copy loop:
// remembers it as the last shard started together with `closeOnStart`; for an
// all-files shard makes its directory the current one and replaces its Files
// with the bare names listed there afresh (IoError when the directory cannot
// be made current or read: nothing is copied then); copies each file into the
// game directory, replacing files of the same names, except those already in
// place: files that an earlier Start copied from the same source file, where
// neither has changed since (see GameStore::holdsCopyOf). The shard's files
// are read under their folder's lock (see ShardFilesLock), so that an
// update never swaps them midway. Before the first
// replacement of an original game file it is kept in the game directory's
// store in the data directory (BaseDir, or the current directory when that
// is not set; see GameStore); the store's manifest is saved before any file
// is written (IoError when it cannot be: nothing is copied then). The store
// is locked from before the plan to the end of the copy, and on in
// `heldUntilLaunch` when given, for the caller to let go once the client is
// launched, so that no other Start or restore changes the files the client
// is launched on (StoreBusy when another Corvane holds it for all of
// StoreLock's wait: nothing is copied then, and the shard is not
// remembered). When the
// game directory's file system has no room for the files to copy, none is
// copied and all of them count as failed. A file that cannot be copied is
// counted and the loop goes on; so is a file whose name the store cannot
// record (see path::isBareFileName). A listed name that the shard list
// file could not load back as it is (see fitsFileEntry) is left out of Files
// and counted as failed, so that a later save cannot inject lines. `progress`
// counts the files to copy only.
CopyOutcome copyShardFiles(TForm00& state, ShardType& shard, const std::string& gameDir,
                           bool closeOnStart, const CopyProgress& progress,
                           std::shared_ptr<const StoreLock>* heldUntilLaunch = nullptr);

// A file to copy again: its source, and its name in the game directory.
struct FileToCopy {
    std::string source;
    std::string name;
};

// Copies `files` again into the game directory of `store`, which the caller
// holds, as Start's copy loop does (originals kept, records after each
// copy), but none is taken for already in place, and what the game wrote
// over Corvane's copy is replaced, not kept (WriteFor::Repair). Remembers
// nothing of the shard.
CopyOutcome copyFilesAgain(GameStore& store, const std::vector<FileToCopy>& files,
                           const CopyProgress& progress);

// The command the launch runs: the game directory followed by the executable.
std::string launchCommandFor(const std::string& gameDir, const ShardType& shard);

// What the shard's options add to its launch from `gameDir`: its arguments,
// then `extraArguments` (those of one start), and its environment, with
// %GAMEDIR% and %SHARDDIR% in them standing for those folders; on Linux its
// Wine prefix and wrapper.
os::LaunchOptions launchOptionsFor(const std::string& gameDir, const ShardType& shard,
                                   const ShardOptions& options,
                                   const StringList& extraArguments = {});

// Runs the command with the shell's default action, with `options`. A
// command that cannot be run is not reported: the client's absence shows for
// itself.
void launchClient(const std::string& command, const os::LaunchOptions& options = {});

// One line for a copy loop that failed on some files: how many of how many,
// into which directory, and the first of them with the system's reason, in
// the language of `texts`. Control characters of the file's name show as '?'.
std::string copyFailureMessage(const CopyOutcome& outcome, const OwnTextSet& texts);

// What a Start has to tell: the failure message when files could not be
// copied, and a line for game files kept aside; empty when there is nothing.
std::string startReport(const CopyOutcome& outcome, const OwnTextSet& texts);

}  // namespace corvane
