#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "core/OwnTexts.h"
#include "core/Shard.h"
#include "core/ShardFilesLock.h"
#include "core/StateHolder.h"
#include "platform/FileStatus.h"

// A verify: whether the game directory holds a shard's files byte for byte,
// beyond the quick check that trusts the store's record, and whether the
// store still holds the originals a restore would put back.
namespace corvane {

enum class Finding {
    Differs,        // the game file's bytes are not the shard file's
    Missing,        // no game file of that name
    NotRegular,     // a directory or a link stands in the game file's place
    Unreadable,     // the game file cannot be read
    SourceMissing,  // the shard's own file is missing or cannot be read
};

struct FileFinding {
    std::string name;    // in the game directory
    std::string source;  // the shard's file
    Finding finding;
    std::string reason;  // the system's, where it gave one
    // The game file or link as the verify saw it; nothing where there was none.
    std::optional<os::FileStatus> seen;
};

struct VerifyReport {
    std::string gameDir;
    std::string shardFolder;               // an all-files shard's folder, whose files it read
    std::size_t checked = 0;               // the shard's files looked at
    std::vector<FileFinding> files;        // those not as the shard has them, in list order
    std::vector<OriginalFault> originals;  // kept originals not as the store recorded them
    bool cancelled = false;

    bool allRight() const { return files.empty() && originals.empty(); }
    // What a repair copies again: every file found wrong whose shard file is there.
    std::vector<FileToCopy> toRepair() const;
};

// Told the bytes compared so far and how many there are in all; returning
// false stops the verify (the report says it was cancelled).
using VerifyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Compares each file of `shard` (an all-files shard's directory listed
// afresh, as Start does) with the game file of the same name in `gameDir`,
// byte for byte, several side by side, and checks the game directory's store
// for the originals it records. Holds an all-files shard's folder lock
// shared and then the store's lock meanwhile, so that no update or Start
// changes what it reads (LockBusy as those locks throw it). Changes nothing.
// Throws
// IoError when an all-files shard's directory cannot be read or the store's
// record is damaged.
VerifyReport verifyShardFiles(const TForm00& state, const ShardType& shard,
                              const std::string& gameDir, const VerifyProgress& progress);

// A verify's report with the locks it held, still held: a repair made with
// its store finds the shard's files and the game directory as the verify
// left them.
struct HeldVerify {
    VerifyReport report;
    std::optional<ShardFilesLock> folder;  // an all-files shard's, shared
    GameStore store;
};

// verifyShardFiles, keeping the store's lock once the verify has ended.
HeldVerify verifyAndHoldStore(const TForm00& state, const ShardType& shard,
                              const std::string& gameDir, const VerifyProgress& progress);

// What a repair did. It mends only what its verify found: a game file that
// changed since is mended only when it is by then the shard's copy (left
// alone, counted) and otherwise named and left as it is.
struct RepairOutcome {
    CopyOutcome copied;                // the files copied again
    std::size_t alreadyRight = 0;      // by then as the shard has them: left alone
    std::vector<std::string> changed;  // changed since the verify: left as they are

    // Every file the verify found wrong is now as the shard has it.
    bool complete() const { return copied.allCopied() && changed.empty(); }
};

// Copies again the files that `report` found wrong and whose shard file is
// there, under `store`, which the caller holds (the verify's own, or a store
// taken since): each game file is first looked at again, and mended only
// while it is as the verify saw it. The store's originals stay those from
// before Corvane's first Start (see WriteFor::Repair).
RepairOutcome repairGameFiles(GameStore& store, const VerifyReport& report,
                              const CopyProgress& progress);
// The same, taking the shard folder's lock shared and then the store's
// first (LockBusy as they throw it), as a window does whose report stayed
// open while the locks were free.
RepairOutcome repairGameFiles(const TForm00& state, const VerifyReport& report,
                              const CopyProgress& progress);

// One line a finding of `report`, files first, then the store's originals,
// in the language of `texts`.
std::vector<std::string> verifyLines(const VerifyReport& report, const OwnTextSet& texts);

// One line that sums `report` up for the shard `shardName`.
std::string verifySummary(const VerifyReport& report, const std::string& shardName,
                          const OwnTextSet& texts);

// What a repair did: how many files it copied again, and where; then a line
// for files already right by then, and one for files that changed since the
// verify. The copy's failures are startReport's.
std::string repairDoneMessage(const RepairOutcome& repaired, const OwnTextSet& texts);

}  // namespace corvane
