/*
 * Connects the command-line modes to the data files: loads the shard list, settings and options,
 * and turns the failures it catches into a "corvane: " line on the caller's stream plus a result
 * the mode can stop on. BaseDir must be set first, by loadShardsHere or by the mode itself,
 * because option lookups and the settings messages use it. The settings go through the shared
 * Form00 and not through a parameter.
 */
#include "cli/DataFiles.h"

#include "cli/ExitStatus.h"
#include "core/OwnTexts.h"
#include "core/VisibleText.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/LocalChannel.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"

namespace corvane::cli {

namespace {

constexpr const char* RunOnce =
    "Run Corvane once with its window to configure the game directory (Option > "
    "Configuration).";

}  // namespace

bool loadShardsHere(TForm00& state, std::ostream& errors) {
    state.BaseDir = path::withTrailingSeparator(os::currentDirectory());
    const std::string file = state.BaseDir + std::string(ShardListFileName);
    try {
        // A data directory without a shard list has no shards yet; one that
        // cannot be read, or a list that cannot be opened, is no empty list.
        if (!loadShardList(file, state.Shards) &&
            (os::entryExists(file) || !os::directoryExists(state.BaseDir))) {
            errors << "corvane: cannot read the shard list " << file << '\n';
            return false;
        }
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
        return false;
    }
    return true;
}

bool readSettings(std::ostream& errors, const std::string& ownGameDir) {
    try {
        // The current-state file is read in either case. With a game directory of the shard's own,
        // only the configuration is skipped, and its outcome counts as Read.
        ReadCurrentFile();
        // A shard with a game directory of its own needs no configuration.
        switch (ownGameDir.empty() ? ReadConfigFile() : ConfigFileOutcome::Read) {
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
    if (!ownGameDir.empty()) {
        if (!os::directoryExists(ownGameDir)) {
            errors << "corvane: the game directory \"" << ownGameDir << "\" does not exist.\n";
            return false;
        }
        return true;
    }
    // UODir is consulted only after a configuration was read. The empty test comes first, so an
    // unset directory is refused without asking the file system.
    const std::string gameDir = Form00->Config.UODir.text();
    if (gameDir.empty() || !os::directoryExists(gameDir)) {
        errors << "corvane: the game directory \"" << gameDir << "\" does not exist. " << RunOnce
               << '\n';
        return false;
    }
    return true;
}

// No value means damage that is already reported. A shard without options still yields a value, so
// callers test the optional, not its content.
std::optional<ShardOptions> optionsHere(const TForm00& state, const std::string& name,
                                        std::ostream& errors) {
    try {
        return readShardOptions(state.BaseDir, name);
    } catch (const ShardOptionsDamaged& damaged) {
        errors << "corvane: " << damaged.what() << '\n';
        return std::nullopt;
    }
}

// Returns nothing, so a failed write costs a message but cannot change the mode's exit status.
void recordCurrent(std::ostream& errors) {
    try {
        WriteCurrentFile();
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
    }
}

// The text has its own "corvane: " prefix and no line end; callers add just the newline.
std::string unknownShardMessage(const std::string& name) {
    return "corvane: there is no shard named \"" + visibleText(name) +
           R"(". "corvane --list" shows the shard names.)";
}

void tellTheWindowOfTheList(const std::string& dataDir) {
    os::tellShardListChanged(os::windowChannelName(dataDir), std::chrono::seconds(1));
}

// Only IoError and LockBusy become statuses here. Work that can throw anything else, such as
// ShardOptionsDamaged, has to catch it itself.
int withStore(std::ostream& errors, const std::function<int()>& work) {
    try {
        return work();
    } catch (const IoError& error) {
        errors << "corvane: " << error.what() << '\n';
        return CannotStart;
    } catch (const LockBusy& busy) {
        errors << "corvane: " << lockBusyMessage(busy, EnglishOwnTexts) << '\n';
        return StoreInUse;
    }
}

}  // namespace corvane::cli
