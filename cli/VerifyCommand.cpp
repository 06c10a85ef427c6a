#include "cli/VerifyCommand.h"

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "core/GameVerify.h"
#include "core/StateHolder.h"

namespace corvane::cli {

namespace {

// Copies `files` again into `gameDir`; whether all of them were.
bool repairFiles(const TForm00& state, const std::string& gameDir,
                 const std::vector<FileToCopy>& files, const CopyProgress& progress,
                 std::ostream& out, std::ostream& errors) {
    if (files.empty()) {
        return true;
    }
    const CopyOutcome copied = copyFilesAgain(state, gameDir, files, progress);
    out << repairDoneMessage(copied, EnglishOwnTexts) << '\n';
    if (const std::string problems = startReport(copied, EnglishOwnTexts); !problems.empty()) {
        errors << "corvane: " << problems << '\n';
    }
    return copied.allCopied();
}

}  // namespace

int verifyShard(const std::string& name, bool repair, const CopyProgress& progress,
                const CopyProgress& repairProgress, std::ostream& out, std::ostream& errors) {
    TForm00 state;
    if (!loadShardsHere(state, errors)) {
        return CannotStart;
    }
    const auto options = optionsHere(state, name, errors);
    if (!options || !readSettings(errors, options->gameDir)) {
        return CannotStart;
    }
    const ShardType* shard = state.Shards.FindShard(name);
    if (shard == nullptr) {
        errors << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    return withStore(errors, [&] {
        VerifyReport report;
        {
            // Ctrl+C stops the verify; what was found so far is still printed.
            const InterruptCatcher catcher;
            report = verifyShardFiles(state, *shard, gameDirectoryFor(state, *options),
                                      stopOnInterrupt(progress));
        }
        for (const std::string& line : verifyLines(report, EnglishOwnTexts)) {
            out << line << '\n';
        }
        out << verifySummary(report, name, EnglishOwnTexts) << '\n';
        if (report.cancelled) {
            return Interrupted;
        }
        if (report.allRight()) {
            return Success;
        }
        // Files missing from the shard and originals missing from the store
        // are beyond a repair.
        const std::vector<FileToCopy> files = report.toRepair();
        const bool mended =
            repair && repairFiles(state, report.gameDir, files, repairProgress, out, errors) &&
            files.size() == report.files.size() && report.originals.empty();
        return mended ? Success : FilesNotAsInShard;
    });
}

}  // namespace corvane::cli
