// A benchmark's run of another program as a whole process: its time and its
// peak of memory.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"

extern char** environ;

namespace bench {

struct Measured {
    double milliseconds = 0;
    double peakMiB = 0;  // the child's largest resident set
};

// Runs `arguments` (searched on PATH), in `directory` when given, to its end,
// its output dropped; ends the benchmark unless it exits with status 0.
inline Measured runMeasured(std::vector<std::string> arguments, const std::string& directory = {}) {
    if (!directory.empty()) {
        std::string command = "cd '" + directory + "' && exec";
        for (const std::string& argument : arguments) {
            command += " '" + argument + "'";
        }
        arguments = {"sh", "-c", command};
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    struct rusage usage {};
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || status != 0) {
        std::fprintf(stderr, "%s failed\n", arguments.back().c_str());
        std::exit(1);
    }
    return {bench::millisecondsSince(start), double(usage.ru_maxrss) / 1024};
}

}  // namespace bench
