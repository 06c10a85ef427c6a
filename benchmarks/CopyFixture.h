// What the Start benchmarks share: the shard's files, a data directory whose
// one shard "Bench" copies them, and `cp` as the reference.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/Process.h"
#include "core/StateHolder.h"

namespace bench {

namespace fs = std::filesystem;

// `count` files of `size` bytes in `dir`.
inline void writeFiles(const fs::path& dir, int count, std::size_t size) {
    std::string block(std::size_t(1) << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i * 131 % 251);
    }
    for (int f = 0; f < count; ++f) {
        std::ofstream out(dir / ("file" + std::to_string(f) + ".mul"), std::ios::binary);
        for (std::size_t left = size; left > 0;) {
            const std::size_t n = std::min(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
    }
}

// A data directory whose one shard "Bench" copies all files of the
// directory `source` into the directory `target`, both named as the data
// files hold them, with a trailing separator; its client does not exist, so
// nothing is launched.
inline void writeDataDirectory(const fs::path& dataDir, const std::string& source,
                               const std::string& target) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "Shards.zem", std::ios::binary)
        << "Corvane - Shards version 1\r\nBench\r\nclient.exe\r\n1\r\n"
        << source << "\r\n[ZEM FINESHARD]\r\n";
    corvane::TForm00 state;
    state.Config.UODir = target;
    std::ofstream(dataDir / "CV10.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(&state.Config), sizeof(state.Config));
}

// The same for the directories as this system names them.
inline void writeDataDirectory(const fs::path& dataDir, const fs::path& source,
                               const fs::path& target) {
    writeDataDirectory(dataDir, source.string() + "/", target.string() + "/");
}

// Empties the game directory and the store of originals under `dataDir` and
// flushes earlier writes, so that every run starts alike.
inline void resetTarget(const fs::path& target, const fs::path& dataDir) {
    fs::remove_all(target);
    fs::create_directory(target);
    fs::remove_all(dataDir / "Originals");
    ::sync();
}

// `cp -p -r` of the shard's files into the game directory.
inline void cpCopy(const fs::path& source, const fs::path& target) {
    runProgram({"cp", "-p", "-r", "--", source.string() + "/.", target.string()});
}

}  // namespace bench
