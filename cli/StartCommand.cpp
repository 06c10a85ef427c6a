#include "cli/StartCommand.h"

#include <thread>

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "core/StateHolder.h"
#include "platform/IoError.h"

namespace corvane::cli {

int startShard(const std::string& name, const StringList& extraArguments,
               std::chrono::milliseconds delay, const CopyProgress& progress,
               std::ostream& errors) {
    TForm00 state;
    if (!loadShardsHere(state, errors)) {
        return CannotStart;
    }
    const auto options = optionsHere(state, name, errors);
    if (!options || !readSettings(errors, options->gameDir)) {
        return CannotStart;
    }
    const std::string gameDir = gameDirectoryFor(state, *options);
    ShardType* shard = state.Shards.FindShard(name);
    if (shard == nullptr) {
        errors << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    // The flag is kept byte for byte; Start would store the window's box.
    const auto storedFlag = state.Current.CloseOnStart;
    CopyOutcome copied;
    std::shared_ptr<const StoreLock> storeHeld;
    try {
        const CurrentDirectoryKeeper keeper;
        copied = copyShardFiles(state, *shard, gameDir, storedFlag != 0, progress, &storeHeld);
    } catch (const IoError& error) {
        state.Current.CloseOnStart = storedFlag;
        recordCurrent(errors);
        errors << "corvane: " << error.what() << '\n';
        return CannotStart;
    } catch (const LockBusy& busy) {
        // Refused: nothing was done, and nothing is remembered.
        errors << "corvane: " << lockBusyMessage(busy, EnglishOwnTexts) << '\n';
        return StoreInUse;
    }
    state.Current.CloseOnStart = storedFlag;
    recordCurrent(errors);
    if (const std::string report = startReport(copied, EnglishOwnTexts); !report.empty()) {
        errors << "corvane: " << report << '\n';
    }
    // The store stays held until the client is launched, so that no other
    // Start or restore changes its files meanwhile.
    std::this_thread::sleep_for(delay);
    launchClient(launchCommandFor(gameDir, *shard),
                 launchOptionsFor(gameDir, *shard, *options, extraArguments));
    return copied.allCopied() ? Success : SomeFilesNotCopied;
}

}  // namespace corvane::cli
