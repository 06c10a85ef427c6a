#include "cli/VerifyCommand.h"

#include <optional>

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "core/GameVerify.h"
#include "core/StateHolder.h"

namespace corvane::cli {

namespace {

// Copies the files that `report` found wrong again under `store`; whether
// every one of them is now as the shard has it.
bool repairFiles(GameStore& store, const VerifyReport& report, const CopyProgress& progress,
                 std::ostream& out, std::ostream& errors) {
    if (report.toRepair().empty()) {
        return true;
    }
    const RepairOutcome repaired = repairGameFiles(store, report, progress);
    out << repairDoneMessage(repaired, EnglishOwnTexts) << '\n';
    if (const std::string problems = startReport(repaired.copied, EnglishOwnTexts);
        !problems.empty()) {
        errors << "corvane: " << problems << '\n';
    }
    return repaired.complete();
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
        // A repair keeps the verify's lock to its last record, so that it
        // mends the game directory that the verify saw; a verify alone lets
        // it go before its report is written, which a full pipe may hold up.
        std::optional<GameStore> store;
        {
            // Ctrl+C stops the verify; what was found so far is still printed.
            const InterruptCatcher catcher;
            HeldVerify held = verifyAndHoldStore(state, *shard, gameDirectoryFor(state, *options),
                                                 stopOnInterrupt(progress));
            report = std::move(held.report);
            if (repair) {
                store.emplace(std::move(held.store));
            }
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
        const bool mended = repair && repairFiles(*store, report, repairProgress, out, errors) &&
                            report.toRepair().size() == report.files.size() &&
                            report.originals.empty();
        return mended ? Success : FilesNotAsInShard;
    });
}

}  // namespace corvane::cli
