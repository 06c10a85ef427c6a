#include "cli/StartCommand.h"

#include <thread>

#include "core/GameStore.h"
#include "platform/IoError.h"
#include "platform/Os.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"

namespace corvane::cli {

namespace {

constexpr const char* RunOnce =
    "Run Corvane once with its window to configure the game directory (Option > "
    "Configuration).";

// Reads the settings as the first activation does; true when the game
// directory is set and exists. Says what is wrong otherwise.
bool readSettings(std::ostream& errors) {
    try {
        ReadCurrentFile();
        switch (ReadConfigFile()) {
            case ConfigFileOutcome::NotOpened:
                errors << "corvane: no configuration in " << Form00->BaseDir << ConfigFileName
                       << ". " << RunOnce << '\n';
                return false;
            case ConfigFileOutcome::Empty:
                errors << "corvane: the configuration " << Form00->BaseDir << ConfigFileName
                       << " is empty. " << RunOnce << '\n';
                return false;
            case ConfigFileOutcome::Read:
                break;
        }
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << ". " << RunOnce << '\n';
        return false;
    }
    const std::string gameDir = Form00->Config.UODir.str();
    if (gameDir.empty() || !os::directoryExists(gameDir)) {
        errors << "corvane: the game directory \"" << gameDir << "\" does not exist. " << RunOnce
               << '\n';
        return false;
    }
    return true;
}

std::string storeBusyMessage(const StoreBusy& busy) {
    return "corvane: " + formatText(EnglishOwnTexts[OwnText::StoreBusy], {busy.gameDir()});
}

// Writes the current-state file now, as the main window does at close.
void recordCurrent(std::ostream& errors) {
    try {
        WriteCurrentFile();
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
    }
}

}  // namespace

bool loadShardsHere(TForm00& state, std::ostream& errors) {
    state.BaseDir = path::withTrailingSeparator(os::currentDirectory());
    try {
        loadShardList(state.BaseDir + std::string(ShardListFileName), state.Shards);
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
        return false;
    }
    return true;
}

std::string unknownShardMessage(const std::string& name) {
    return "corvane: there is no shard named \"" + name +
           R"(". "corvane --list" shows the shard names.)";
}

int startShard(const std::string& name, std::chrono::milliseconds delay,
               const CopyProgress& progress, std::ostream& errors) {
    TForm00 state;
    if (!loadShardsHere(state, errors) || !readSettings(errors)) {
        return CannotStart;
    }
    ShardType* shard = state.Shards.FindShard(name);
    if (shard == nullptr) {
        errors << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    // The flag is kept byte for byte; Start would store the window's box.
    const auto storedFlag = state.Current.CloseOnStart;
    CopyOutcome copied;
    try {
        const CurrentDirectoryKeeper keeper;
        copied = copyShardFiles(state, *shard, storedFlag != 0, progress);
    } catch (const IoError& error) {
        state.Current.CloseOnStart = storedFlag;
        recordCurrent(errors);
        errors << "corvane: " << error.what() << '\n';
        return CannotStart;
    } catch (const StoreBusy& busy) {
        state.Current.CloseOnStart = storedFlag;
        recordCurrent(errors);
        errors << storeBusyMessage(busy) << '\n';
        return StoreInUse;
    }
    state.Current.CloseOnStart = storedFlag;
    recordCurrent(errors);
    if (const std::string report = startReport(copied, EnglishOwnTexts); !report.empty()) {
        errors << "corvane: " << report << '\n';
    }
    std::this_thread::sleep_for(delay);
    launchClient(launchCommandFor(state, *shard));
    return copied.allCopied() ? Success : SomeFilesNotCopied;
}

int restoreGameFiles(std::ostream& out, std::ostream& errors) {
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(os::currentDirectory());
    if (!readSettings(errors)) {
        return CannotStart;
    }
    const std::string gameDir = state.Config.UODir.str();
    try {
        const RestoreOutcome outcome = GameStore(state.BaseDir, gameDir).restore();
        out << restoreMessage(gameDir, outcome, EnglishOwnTexts) << '\n';
        return outcome.complete() ? Success : SomeFilesLeftAlone;
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
        return CannotStart;
    } catch (const StoreBusy& busy) {
        errors << storeBusyMessage(busy) << '\n';
        return StoreInUse;
    }
}

}  // namespace corvane::cli
