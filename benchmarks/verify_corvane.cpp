// `corvane --verify NAME` as programs/CommandLineMain.cpp runs it, telling
// the steps of its run for `verify_bench --steps` (benchmarks/StartupSteps.h):
// the data directory entered; the verify planned (the data files read, the
// store locked, the shard listed and every status read: its first progress);
// every file compared (its last progress); the report written.
#include <cstddef>
#include <iostream>

#include "benchmarks/StartupSteps.h"
#include "cli/CommandLine.h"
#include "cli/CommandModes.h"
#include "cli/VerifyCommand.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
    bench::startupStep("main");
    corvane::os::setUpProcess();
    corvane::os::ProgramArguments arguments(argc, argv);
    const corvane::cli::CommandLine commandLine =
        corvane::cli::parseCommandLine(arguments.argc(), arguments.argv());
    if (commandLine.mode != corvane::cli::Mode::Verify ||
        !corvane::cli::enterDataDirectory(commandLine)) {
        return 2;
    }
    bench::startupStep("entered");
    bool planned = false;
    bool compared = false;
    const auto progress = [&](std::size_t done, std::size_t total) {
        if (!planned) {
            planned = true;
            bench::startupStep("planned");
        }
        if (done == total && !compared) {
            compared = true;
            bench::startupStep("compared");
        }
    };
    const int status =
        corvane::cli::verifyShard(commandLine.shard, false, progress, {}, std::cout, std::cerr);
    bench::startupStep("reported");
    return status;
}
