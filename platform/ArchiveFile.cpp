#include "platform/ArchiveFile.h"

// What every system's archive services share.
namespace corvane::os {

OsResult swapInDirectory(const std::string& replacement, const std::string& target,
                         const std::string& aside) {
    if (const std::optional<OsResult> exchanged = exchangeDirectories(replacement, target)) {
        // The previous content now sits under the replacement's former name.
        return *exchanged ? renameDirectory(replacement, aside) : *exchanged;
    }
    if (OsResult moved = renameDirectory(target, aside); !moved) {
        return moved;
    }
    if (OsResult placed = renameDirectory(replacement, target); !placed) {
        renameDirectory(aside, target);
        return placed;
    }
    return {};
}

}  // namespace corvane::os
