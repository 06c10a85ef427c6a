// Runs a program to its end, for the benchmarks that time other programs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

enum class Output { Shown, Dropped };

// Starts `arguments[0]` (searched on PATH) with the rest as its arguments and
// waits for it; ends the benchmark unless it exits with status 0. Its
// standard output is dropped when `output` says so, so that a program that
// reports what it did leaves the report alone; its standard error goes to
// the file `errors` when one is named.
inline void runProgram(std::vector<std::string> arguments, Output output = Output::Shown,
                       const char* errors = nullptr) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (output == Output::Dropped) {
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (errors != nullptr) {
        ::posix_spawn_file_actions_addopen(&actions, 2, errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    int status = 0;
    const bool ran = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && status == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!ran) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

}  // namespace bench
