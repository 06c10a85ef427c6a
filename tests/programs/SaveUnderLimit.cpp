// Does what the program does at start, then saves the three data files and
// copies one game file, in the directory given as its argument, printing one
// line per step: "ok" or the reason it failed. Run under a file-size limit
// it shows whether each write fails with a reported error, as the program's
// own, instead of the process being killed by the limit's signal.
#include <cstdio>
#include <functional>
#include <string>

#include "core/StateHolder.h"
#include "platform/Copy.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/Process.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListFile.h"

namespace {

void step(const char* name, const std::function<std::string()>& body) {
    std::string outcome;
    try {
        outcome = body();
    } catch (const corvane::IoError& error) {
        outcome = error.reason();
    }
    std::printf("%s: %s\n", name, outcome.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvane;
    os::setUpProcess();
    if (argc != 2) {
        return 2;
    }
    TForm00 state;
    state.BaseDir = path::withTrailingSeparator(argv[1]);
    step("Shards.zem", [&] {
        ShardRegistry shards;
        for (int i = 0; i < 100; ++i) {
            shards.append(ShardType{"shard " + std::to_string(i), "client.exe", true, "/srv/", {}});
        }
        saveShardList(state.BaseDir + std::string(ShardListFileName), shards);
        return "ok";
    });
    state.Config.UODir = "/games/";
    step("CV10.cfg", [] {
        WriteConfigFile();
        return "ok";
    });
    state.Current.LastShard = "shard 1";
    step("CV10.cur", [] {
        WriteCurrentFile();
        return "ok";
    });
    step("copy", [&] {
        const os::OsResult copied =
            os::copyFile(state.BaseDir + "source.mul", state.BaseDir + "game/source.mul");
        return copied ? std::string("ok") : copied.reason;
    });
    return 0;
}
