/*
 * Writes one listed shard and its options to a zip and maps each handled failure to an exit
 * status. The list, the name and the options are checked in that order before the archive work
 * starts.
 */
#include "cli/ExportCommand.h"

#include "archive/ArchiveMessages.h"
#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "core/LockWait.h"
#include "core/StateHolder.h"
#include "platform/IoError.h"

namespace corvane::cli {

int exportShard(const std::string& name, const std::string& zip, const CopyProgress& bar,
                std::ostream& out, std::ostream& errors) {
    TForm00 state;
    if (!loadShardsHere(state, errors)) {
        return CannotStart;
    }
    // The pointer leads into state.Shards, so state has to outlive the export.
    const ShardType* shard = state.Shards.FindShard(name);
    if (shard == nullptr) {
        errors << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    const auto options = optionsHere(state, name, errors);
    if (!options) {
        return CannotStart;
    }
    try {
        // Made before the export so that Ctrl+C is noted from its start. It is destroyed on
        // leaving the try block, before a handler below runs.
        const InterruptCatcher catcher;
        const archive::ExportOutcome outcome =
            archive::exportShard(state.BaseDir, *shard, *options, zip, stopOnInterrupt(bar));
        out << archive::exportedMessage(name, zip, outcome.files, EnglishOwnTexts) << '\n';
        return Success;
    } catch (const archive::ExportProblem& problem) {
        errors << "corvane: " << archive::exportProblemMessage(problem, name, zip, EnglishOwnTexts)
               << '\n';
        return problem.kind() == archive::ExportProblem::Kind::Cancelled ? Interrupted
                                                                         : ExportFailed;
    } catch (const LockBusy& busy) {
        errors << "corvane: " << lockBusyMessage(busy, EnglishOwnTexts) << '\n';
        return StoreInUse;
    } catch (const IoError& error) {
        // A failed read or write counts as ExportFailed (9) here, where withStore would return
        // CannotStart (2).
        errors << "corvane: " << error.what() << '\n';
        return ExportFailed;
    }
}

}  // namespace corvane::cli
