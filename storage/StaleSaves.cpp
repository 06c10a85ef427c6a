/*
 * Takes four file names in turn and hands each, joined straight to the directory, to the
 * platform's cleanup; without its ending separator, `baseDir` would give wrong paths.
 */
#include "storage/StaleSaves.h"

#include "platform/FileAccess.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"

namespace corvane {

void removeStaleSaves(const std::string& baseDir) {
    for (const std::string_view name :
         {ShardListFileName, ConfigFileName, CurrentFileName, ShardOptionsFileName}) {
        os::removeStaleReplacements(baseDir + std::string(name));
    }
}

}  // namespace corvane
