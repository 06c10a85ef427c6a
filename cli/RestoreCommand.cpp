/*
 * Restores a game directory from the store: settles which directory is meant, checks it through
 * readSettings, then runs the restore under withStore, which reports a busy store or a failed read
 * or write.
 */
#include "cli/RestoreCommand.h"

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "core/GameStore.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"

namespace corvane::cli {

int restoreGameFiles(const std::optional<std::string>& gameDirectory, std::ostream& out,
                     std::ostream& errors) {
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(os::currentDirectory());
    // An empty string stands for no directory given, both for readSettings and for the choice
    // below.
    const std::string given = path::withTrailingSeparator(gameDirectory.value_or(""));
    if (!readSettings(errors, given)) {
        return CannotStart;
    }
    const std::string gameDir = given.empty() ? state.Config.UODir.text() : given;
    return withStore(errors, [&] {
        const RestoreOutcome outcome = GameStore(state.BaseDir, gameDir).restore();
        out << restoreMessage(gameDir, outcome, EnglishOwnTexts) << '\n';
        // Files left alone are no error: the report still goes to out, with status 3.
        return outcome.complete() ? Success : SomeFilesLeftAlone;
    });
}

}  // namespace corvane::cli
