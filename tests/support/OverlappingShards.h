#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Shard.h"
#include "support/GameTree.h"
#include "support/TempDir.h"

// What two Corvanes at once work on in the tests (POSIX): a game of
// GameFiles files and its client in "game/", and shards A and B of
// ShardFiles files each in "shardA/" and "shardB/", all the game's names and
// some of their own: enough that a Start or a restore takes some tens of
// milliseconds, for the other to come in between.
namespace corvane::test {

// Trials per case of two Corvanes at once: CORVANE_TWO_CORVANES_TRIALS, or 12.
inline int twoCorvanesTrials() {
    const char* set = std::getenv("CORVANE_TWO_CORVANES_TRIALS");
    return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 12;
}

inline constexpr int GameFiles = 150;
inline constexpr int ShardFiles = 200;

inline std::string numberedFile(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d.mul", prefix, i);
    return name;
}

// Writes the two shards' folders and returns their records: "A" and "B",
// all files of their folders, the client "client". Every file's name starts
// with `stem`, as the game's do in resetGame.
inline ShardRegistry writeOverlappingShards(const TempDir& dir, const std::string& stem = {}) {
    ShardRegistry shards;
    for (const char* shard : {"A", "B"}) {
        const std::string folder = std::string("shard") + shard;
        dir.makeDirectory(folder);
        for (int i = 0; i < ShardFiles; ++i) {
            const std::string name =
                stem + (i < GameFiles ? numberedFile("f", i) : numberedFile(shard, i));
            writeFile(dir.file(folder + "/" + name), std::string(1024, shard[0]) + name, 0644,
                      1'600'000'000 + i);
        }
        shards.append({shard, "client", true, dir.file(folder + "/"), {}});
    }
    return shards;
}

// Makes "game/" the game as before any Start: its files (their names
// starting with `stem`), and a client that notes its launch in the file
// "launched" beside the game directory.
inline void resetGame(const TempDir& dir, const std::string& stem = {}) {
    std::filesystem::remove_all(dir.file("game"));
    std::filesystem::remove(dir.file("launched"));
    dir.makeDirectory("game");
    for (int i = 0; i < GameFiles; ++i) {
        writeFile(dir.file("game/" + stem + numberedFile("f", i)),
                  "the game's own " + std::to_string(i), i % 7 == 0 ? 0600 : 0644,
                  1'500'000'000 + i);
    }
    writeFile(dir.file("game/client"), "#!/bin/sh\ntouch '" + dir.file("launched") + "'\n", 0755,
              1'500'000'500);
}

}  // namespace corvane::test
