// Times Start's copy phase (listing the shard's directory and copying every
// file into the game directory) against `cp` of the same files to the same
// place, for many small files and for a few large ones; then the same start
// from the command line, `corvane --start NAME --no-wait`, as a whole process
// from its start to its end; and a second Start over the unchanged game
// directory against the first.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/Process.h"
#include "core/LaunchSequence.h"
#include "core/StateHolder.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr double TargetRatio = 1.10;
// A second Start of an unchanged shard against the first full copy.
constexpr double RestartRatio = 0.05;

void writeFiles(const fs::path& dir, int count, std::size_t size) {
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

// Empties the game directory and flushes earlier writes, so that every run
// starts alike.
void resetTarget(const fs::path& target) {
    fs::remove_all(target);
    fs::create_directory(target);
    // The data directory with the game directory's store of originals.
    fs::remove_all(target.string() + "-data");
    fs::create_directory(target.string() + "-data");
    ::sync();
}

void launcherCopy(const fs::path& source, const fs::path& target) {
    TForm00 state;
    state.BaseDir = target.string() + "-data/";
    state.Config.UODir = target.string() + "/";
    ShardType shard{"Bench", "client.exe", true, source.string() + "/", {}};
    const CopyOutcome outcome = copyShardFiles(state, shard, false, {});
    if (!outcome.allCopied()) {
        std::fprintf(stderr, "copy failed: %s\n",
                     copyFailureMessage(outcome, EnglishOwnTexts).c_str());
        std::exit(1);
    }
}

// A data directory whose one shard "Bench" copies all files of `source` into
// `target`; its client does not exist, so nothing is launched.
void writeDataDirectory(const fs::path& dataDir, const fs::path& source, const fs::path& target) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "Shards.zem", std::ios::binary)
        << "Corvane - Shards version 1\r\nBench\r\nclient.exe\r\n1\r\n"
        << source.string() << "/\r\n[ZEM FINESHARD]\r\n";
    TForm00 state;
    state.Config.UODir = target.string() + "/";
    std::ofstream(dataDir / "CV10.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(&state.Config), sizeof(state.Config));
}

void commandLineStart(const fs::path& dataDir) {
    bench::runProgram(
        {CORVANE_PROGRAM, "--data-dir", dataDir.string(), "--start", "Bench", "--no-wait"});
}

// `cp` keeping permission bits and modification time, as the launcher does.
void cpCopy(const fs::path& source, const fs::path& target) {
    std::vector<std::string> arguments{"cp", "--preserve=mode,timestamps", "--"};
    for (const auto& entry : fs::directory_iterator(source)) {
        arguments.push_back(entry.path().string());
    }
    arguments.push_back(target.string());
    bench::runProgram(std::move(arguments));
}

void compare(const fs::path& base, const char* label, int count, std::size_t size) {
    const fs::path source = base / "shard";
    const fs::path target = base / "game";
    fs::remove_all(source);
    fs::create_directory(source);
    writeFiles(source, count, size);

    // Best of three runs each, taking turns at going first, as the machine
    // may be busy with other work.
    const fs::path dataDir = base / "data";
    writeDataDirectory(dataDir, source, target);
    double ours = 1e300;
    double theirs = 1e300;
    double process = 1e300;
    double restart = 1e300;
    const auto timeLauncher = [&] {
        resetTarget(target);
        ours = std::min(ours, bench::milliseconds([&] { launcherCopy(source, target); }));
        restart = std::min(restart, bench::milliseconds([&] { launcherCopy(source, target); }));
    };
    const auto timeCp = [&] {
        resetTarget(target);
        theirs = std::min(theirs, bench::milliseconds([&] { cpCopy(source, target); }));
    };
    // The same over a game directory that holds the game's own files of
    // those names, which the launcher keeps before replacing them.
    double overOriginals = 1e300;
    double cpOverOriginals = 1e300;
    const auto fillWithOriginals = [&] {
        resetTarget(target);
        writeFiles(target, count, size);
        ::sync();
    };
    const auto timeOverOriginals = [&] {
        fillWithOriginals();
        overOriginals =
            std::min(overOriginals, bench::milliseconds([&] { launcherCopy(source, target); }));
        fillWithOriginals();
        cpOverOriginals =
            std::min(cpOverOriginals, bench::milliseconds([&] { cpCopy(source, target); }));
    };
    const auto timeProcess = [&] {
        resetTarget(target);
        process = std::min(process, bench::milliseconds([&] { commandLineStart(dataDir); }));
    };
    for (int run = 0; run < 3; ++run) {
        if (run % 2 == 0) {
            timeLauncher();
            timeCp();
            timeProcess();
            timeOverOriginals();
        } else {
            timeOverOriginals();
            timeProcess();
            timeCp();
            timeLauncher();
        }
    }
    bench::reportLine(std::string("copy ") + label + " vs cp (best of 3)", ours, theirs,
                      TargetRatio);
    bench::reportLine(std::string("over originals, ") + label + " vs cp (best of 3)", overOriginals,
                      cpOverOriginals, TargetRatio);
    bench::reportLine(std::string("second Start, ") + label + " vs first (best of 3)", restart,
                      ours, RestartRatio);
    bench::reportLine(std::string("--start, ") + label + " vs cp (best of 3)", process, theirs,
                      TargetRatio);
    fs::remove_all(dataDir);
    fs::remove_all(source);
    fs::remove_all(target);
    fs::remove_all(target.string() + "-data");
}

}  // namespace

int main() {
    const fs::path base = bench::temporaryDirectory("corvane-copy-bench");
    compare(base, "2,000 files of 16 KiB", 2000, 16 << 10);
    compare(base, "4 files of 256 MiB", 4, std::size_t(256) << 20);
    fs::remove_all(base);
    return 0;
}
