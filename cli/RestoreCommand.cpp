/*
 * Reads the settings, then restores the configured game directory inside withStore, which turns
 * store failures into exit statuses.
 */
#include "cli/RestoreCommand.h"

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "core/GameStore.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"

namespace corvane::cli {

int restoreGameFiles(std::ostream& out, std::ostream& errors) {
    TForm00 state;
    // Set by hand because no shard list is loaded here, and GameStore needs the data directory.
    state.BaseDir = path::withTrailingSeparator(os::currentDirectory());
    if (!readSettings(errors)) {
        return CannotStart;
    }
    const std::string gameDir = state.Config.UODir.text();
    return withStore(errors, [&] {
        const RestoreOutcome outcome = GameStore(state.BaseDir, gameDir).restore();
        out << restoreMessage(gameDir, outcome, EnglishOwnTexts) << '\n';
        return outcome.complete() ? Success : SomeFilesLeftAlone;
    });
}

}  // namespace corvane::cli
