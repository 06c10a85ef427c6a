// Saves the three data files in the directory given as its argument over and
// over, alternating between two states, until it is killed. The crash-safety
// test kills it at random moments and checks what it finds on disk. It
// writes one byte to its standard output when its loop begins, so that the
// moments are counted from there and not from a slow process start.
#include <cstdio>
#include <string>

#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"
#include "support/SaveLoopContents.h"

int main(int argc, char** argv) {
    using namespace corvane;
    if (argc != 2) {
        return 2;
    }
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(argv[1]);
    const ShardRegistry shards[2] = {test::saveLoopShards(0), test::saveLoopShards(1)};
    std::fputc('R', stdout);
    std::fflush(stdout);
    for (unsigned round = 0;; ++round) {
        const int which = static_cast<int>(round % 2);
        saveShardList(state.BaseDir + std::string(ShardListFileName), shards[which]);
        test::setSaveLoopSettings(state, which);
        WriteConfigFile();
        WriteCurrentFile();
    }
}
