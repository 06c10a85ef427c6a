#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace corvane::test {

// Fills `dir`/shard with what an all-files shard's directory may hold:
// ordinary files, a read-only file, a hidden file, a subdirectory with a file
// and a FIFO, and puts an older "b.mul" into `dir`/game. Returns the names
// that Start lists and copies, in listing order.
inline std::vector<std::string> fillMixedShardDirectory(const TempDir& dir) {
    dir.write("shard/b.mul", "new b");
    dir.write("shard/A.idx", "new a");
    dir.write("shard/ro.dat", "read-only");
    ::chmod(dir.file("shard/ro.dat").c_str(), 0444);
    dir.write("shard/.hidden", "h");
    ::mkdir(dir.file("shard/sub").c_str(), 0755);
    dir.write("shard/sub/deep.mul", "d");
    ::mkfifo(dir.file("shard/pipe").c_str(), 0644);
    dir.write("game/b.mul", "old b, longer than the new one");
    return {"A.idx", "b.mul", "ro.dat"};
}

}  // namespace corvane::test
