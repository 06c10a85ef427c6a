/*
 * Checks that the shard exists in the current directory's list, then has the platform code write
 * the shortcut, and maps what that throws to an exit status.
 */
#include "cli/ShortcutCommand.h"

#include <iostream>
#include <stdexcept>

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "core/StateHolder.h"
#include "platform/Shortcut.h"

namespace corvane::cli {

int createShortcut(const std::string& name) {
    TForm00 state;
    if (!loadShardsHere(state, std::cerr)) {
        return CannotStart;
    }
    if (state.Shards.FindShard(name) == nullptr) {
        std::cerr << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    try {
        std::cout << "Desktop shortcut written: " << os::writeShardShortcut(name, state.BaseDir)
                  << '\n';
        return Success;
    } catch (const std::invalid_argument& error) {
        std::cerr << "corvane: no shortcut for \"" << name << "\": " << error.what() << '\n';
        return CannotStart;
    } catch (const std::exception& error) {
        std::cerr << "corvane: " << error.what() << '\n';
        return ShortcutNotWritten;
    }
}

}  // namespace corvane::cli
