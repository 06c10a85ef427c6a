// Times a Start of Corvane for Windows under Wine, as a whole process
// (`corvane.com --start NAME --no-wait`), against Wine's own `xcopy` of the
// same files into the same emptied game directory, in one Wine prefix whose
// server stays up between runs: 2,000 files of 16 KiB and 4 of 256 MiB; then
// a second Start over the unchanged game directory against xcopy's copy.
//   windows_start_bench PORTABLE_FOLDER
// PORTABLE_FOLDER holds corvane.com as installed (cmake --install of the
// Windows build). Wine is /usr/lib/wine/wine64, or CORVANE_WINE.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/CopyFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr double TargetRatio = 1.10;
constexpr double RestartVsCopy = 0.20;
constexpr int Runs = 5;

std::string wine() {
    const char* given = std::getenv("CORVANE_WINE");
    return given != nullptr ? given : "/usr/lib/wine/wine64";
}

std::string wineServer() {
    const std::string program = wine();
    return program.substr(0, program.rfind("wine")) + "wineserver64";
}

// The Windows name of a path of this machine: Wine's drive Z: is the root.
std::string windowsPath(const fs::path& path) {
    std::string name = "Z:" + path.string();
    for (char& c : name) {
        c = c == '/' ? '\\' : c;
    }
    return name;
}

struct Fixture {
    fs::path source;
    fs::path target;
    fs::path dataDir;
};

void corvaneStart(const fs::path& program, const Fixture& fixture) {
    bench::runProgram({wine(), windowsPath(program), "--data-dir", windowsPath(fixture.dataDir),
                       "--start", "Bench", "--no-wait"});
}

void xcopy(const Fixture& fixture) {
    bench::runProgram({wine(), "xcopy", "/Q", "/Y", windowsPath(fixture.source) + "\\*",
                       windowsPath(fixture.target) + "\\"},
                      bench::Output::Dropped);
}

void compare(const fs::path& base, const fs::path& program, const char* label, int count,
             std::size_t size, bool restart) {
    const Fixture fixture{base / "shard", base / "game", base / "data"};
    fs::remove_all(fixture.source);
    fs::create_directory(fixture.source);
    bench::writeFiles(fixture.source, count, size);
    bench::writeDataDirectory(fixture.dataDir, windowsPath(fixture.source) + "\\",
                              windowsPath(fixture.target) + "\\");

    std::vector<double> first;
    std::vector<double> second;
    std::vector<double> copies;
    // Each timed copy follows an untimed one of the same program: the first
    // copy after the other program's runs slower, whichever program makes
    // it, for what the other left in the page cache and the file system
    // (seen here for 1 GiB: Corvane 360 ms after itself, 650 to 1,100 ms
    // after xcopy).
    const auto timeCorvane = [&] {
        bench::resetTarget(fixture.target, fixture.dataDir);
        corvaneStart(program, fixture);
        bench::resetTarget(fixture.target, fixture.dataDir);
        first.push_back(bench::milliseconds([&] { corvaneStart(program, fixture); }));
        if (restart) {
            second.push_back(bench::milliseconds([&] { corvaneStart(program, fixture); }));
        }
    };
    const auto timeXcopy = [&] {
        bench::resetTarget(fixture.target, fixture.dataDir);
        xcopy(fixture);
        bench::resetTarget(fixture.target, fixture.dataDir);
        copies.push_back(bench::milliseconds([&] { xcopy(fixture); }));
    };
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            timeCorvane();
            timeXcopy();
        } else {
            timeXcopy();
            timeCorvane();
        }
    }
    bench::reportSpread(std::string("Windows --start, ") + label + " vs xcopy (Wine)", first,
                        copies, TargetRatio);
    if (restart) {
        bench::reportSpread(std::string("Windows second --start, ") + label + " vs xcopy", second,
                            copies, RestartVsCopy);
    }
    fs::remove_all(fixture.source);
    fs::remove_all(fixture.target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_start_bench PORTABLE_FOLDER\n");
        return 2;
    }
    const fs::path program = fs::absolute(fs::path(argv[1]) / "corvane.com");
    const fs::path base = bench::temporaryDirectory("corvane-windows-bench");
    ::setenv("WINEPREFIX", (base / "wine").c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
    // The prefix's server is kept up, and the prefix made, before anything
    // is timed.
    fs::create_directory(base / "wine");
    bench::runProgram({wineServer(), "-p"});
    bench::runProgram({wine(), "wineboot", "--init"});
    compare(base, program, "2,000 x 16 KiB", 2000, 16 * 1024, true);
    compare(base, program, "4 x 256 MiB", 4, std::size_t(256) << 20, false);
    bench::runProgram({wineServer(), "-k"});
    fs::remove_all(base);
    return 0;
}
