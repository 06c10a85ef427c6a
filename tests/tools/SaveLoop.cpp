// Saves the data files in the directory given as its argument over and over,
// alternating between two contents, until it is killed. The crash-safety
// test kills it at random moments and checks what it finds on disk.
#include <string>

#include "core/SaveLoopContents.h"
#include "storage/ShardListFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::string shardList = std::string(argv[1]) + "/Shards.zem";
    const corvane::ShardRegistry contents[2] = {corvane::test::saveLoopShards(0),
                                                corvane::test::saveLoopShards(1)};
    for (unsigned round = 0;; ++round) {
        corvane::saveShardList(shardList, contents[round % 2]);
    }
}
