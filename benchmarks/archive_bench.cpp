// Times shards as archives as a player meets them, each a whole process of
// the program: `corvane --import` of a zip that `zip` made, against
// `bsdtar -xf` of the same zip into an empty folder; `corvane --export` of
// the same files, against `zip -q -r -6` of them, with the zips' sizes side
// by side; and the peak resident memory of the import of the 1 GiB zip,
// against a budget of 64 MiB. For 2,000 files of 16 KiB (compressible, as
// game data is) and 4 files of 256 MiB (random bytes: the zip is 1 GiB).
// Last, a tar.xz of a million empty files, imported whole (which ./test
// leaves out, as making and removing the files takes seconds), against
// bsdtar, with its peak memory against the budget.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/MeasuredRun.h"

namespace {

namespace fs = std::filesystem;

constexpr double TimeRatio = 1.10;
constexpr double SizeRatio = 1.02;
constexpr double MemoryBudgetMiB = 64;
constexpr int Runs = 3;

using bench::Measured;
using bench::runMeasured;

// `count` files of `size` bytes in `dir`: random bytes, or with `compressible`
// the bytes of a small alphabet in runs, as game data deflates.
void writeFiles(const fs::path& dir, int count, std::size_t size, bool compressible) {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string block(std::size_t(1) << 20, '\0');
    for (int f = 0; f < count; ++f) {
        std::ofstream out(dir / ("file" + std::to_string(f) + ".mul"), std::ios::binary);
        for (std::size_t left = size; left > 0;) {
            for (std::size_t i = 0; i < block.size(); i += 8) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                for (std::size_t b = 0; b < 8; ++b) {
                    block[i + b] = compressible
                                       ? static_cast<char>('a' + (state >> 61) + (i >> 9) % 4)
                                       : static_cast<char>(state >> (8 * b));
                }
            }
            const std::size_t n = std::min(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
    }
}

// A data directory whose one shard "Bench" is every file of `source`.
void writeDataDirectory(const fs::path& dataDir, const fs::path& source) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "Shards.zem", std::ios::binary)
        << "Corvane - Shards version 1\r\nBench\r\nclient.exe\r\n1\r\n"
        << source.string() << "/\r\n[ZEM FINESHARD]\r\n";
}

// Removes `paths` and flushes earlier writes, so that every run starts alike.
void reset(const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) {
        fs::remove_all(path);
    }
    ::sync();
}

void compare(const fs::path& base, const char* label, int count, std::size_t size,
             bool compressible) {
    const fs::path source = base / "shard";
    const fs::path exportData = base / "export-data";
    const fs::path importData = base / "import-data";
    const fs::path unpacked = base / "bsdtar";
    const fs::path ours = base / "ours.zip";
    const fs::path theirs = base / "zip.zip";
    fs::create_directories(source);
    writeFiles(source, count, size, compressible);
    writeDataDirectory(exportData, source);

    std::vector<double> exportOurs, exportZip, importOurs, importBsdtar;
    double peakMiB = 0;
    // Runs in turns, the order changing every other run, as the machine may
    // be busy with other work; each ratio is taken inside its turn.
    for (int run = 0; run < Runs; ++run) {
        const auto ourExport = [&] {
            reset({ours});
            exportOurs.push_back(runMeasured({CORVANE_PROGRAM, "--data-dir", exportData.string(),
                                              "--export", "Bench", ours.string()})
                                     .milliseconds);
        };
        const auto zipExport = [&] {
            reset({theirs});
            exportZip.push_back(
                runMeasured({"zip", "-q", "-r", "-6", theirs.string(), "."}, source.string())
                    .milliseconds);
        };
        const auto ourImport = [&] {
            reset({importData});
            const Measured measured =
                runMeasured({CORVANE_PROGRAM, "--data-dir", importData.string(), "--import",
                             theirs.string(), "--name", "Bench", "--executable", "client.exe"});
            importOurs.push_back(measured.milliseconds);
            peakMiB = std::max(peakMiB, measured.peakMiB);
        };
        const auto bsdtarImport = [&] {
            reset({unpacked});
            fs::create_directories(unpacked);
            importBsdtar.push_back(
                runMeasured({"bsdtar", "-xf", theirs.string(), "-C", unpacked.string()})
                    .milliseconds);
        };
        if (run % 2 == 0) {
            ourExport(), zipExport(), ourImport(), bsdtarImport();
        } else {
            zipExport(), ourExport(), bsdtarImport(), ourImport();
        }
    }
    bench::reportSpread(std::string("import, ") + label + " vs bsdtar -xf", importOurs,
                        importBsdtar, TimeRatio);
    bench::reportSpread(std::string("export, ") + label + " vs zip -q -r -6", exportOurs, exportZip,
                        TimeRatio);
    bench::reportQuantity(std::string("export size, ") + label + " vs zip -q -r -6",
                          double(fs::file_size(ours)) / (1 << 20),
                          double(fs::file_size(theirs)) / (1 << 20), "MiB", SizeRatio);
    if (count == 4) {
        bench::reportQuantity(std::string("import peak memory, ") + label + " vs budget", peakMiB,
                              MemoryBudgetMiB, "MiB", 1.0);
    }
    fs::remove_all(base);
}

// A tar.xz of `count` empty files in folders of a thousand, its headers
// written straight into xz.
void writeEmptyFilesTarXz(const fs::path& path, int count) {
    const std::string command = "xz -1 -T1 -c > '" + path.string() + "'";
    FILE* xz = ::popen(command.c_str(), "w");
    for (int n = 0; n < count; ++n) {
        char header[512] = {};
        std::snprintf(header, 100, "d%03d/f%06d", n / 1000, n);
        std::memcpy(header + 100, "0000644", 8);
        std::memcpy(header + 108, "0000000", 8);
        std::memcpy(header + 116, "0000000", 8);
        std::memcpy(header + 124, "00000000000", 12);
        std::memcpy(header + 136, "14631516250", 12);
        header[156] = '0';
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (const char c : header) {
            sum += static_cast<unsigned char>(c);
        }
        std::snprintf(header + 148, 8, "%06o", sum);
        std::fwrite(header, 1, sizeof header, xz);
    }
    const std::string end(1024, '\0');
    std::fwrite(end.data(), 1, end.size(), xz);
    if (::pclose(xz) != 0) {
        std::fprintf(stderr, "xz failed\n");
        std::exit(1);
    }
}

void compareManyEntries(const fs::path& base) {
    const fs::path archive = base / "million.tar.xz";
    const fs::path importData = base / "import-data";
    const fs::path unpacked = base / "bsdtar";
    writeEmptyFilesTarXz(archive, 1'000'000);
    reset({importData});
    const Measured ours = runMeasured({CORVANE_PROGRAM, "--data-dir", importData.string(),
                                       "--import", archive.string(), "--executable", "client.exe"});
    reset({importData, unpacked});
    fs::create_directories(unpacked);
    const Measured theirs =
        runMeasured({"bsdtar", "-xf", archive.string(), "-C", unpacked.string()});
    bench::reportQuantity("import, 1,000,000 empty files (tar.xz) vs bsdtar -xf", ours.milliseconds,
                          theirs.milliseconds, "ms", TimeRatio);
    bench::reportQuantity("import peak memory, 1,000,000 empty files vs budget", ours.peakMiB,
                          MemoryBudgetMiB, "MiB", 1.0);
    fs::remove_all(base);
}

}  // namespace

int main() {
    compare(bench::temporaryDirectory("corvane-archive-bench"), "2,000 x 16 KiB", 2000, 16 << 10,
            true);
    compare(bench::temporaryDirectory("corvane-archive-bench"), "4 x 256 MiB", 4,
            std::size_t(256) << 20, false);
    compareManyEntries(bench::temporaryDirectory("corvane-archive-bench"));
    return 0;
}
