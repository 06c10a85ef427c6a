/*
 * Runs a program to its end in a forked child whose stdout and stderr go to two temporary files,
 * which the parent reads back once the child has ended. The strings and arrays for execve are
 * built before the fork, so the child allocates nothing before it becomes the program.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::test {

namespace {

// The output goes to files rather than pipes, so that a program that writes
// much can never block on a full pipe.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& directory) {
    char outPath[] = "/tmp/corvane-run-out-XXXXXX";
    char errPath[] = "/tmp/corvane-run-err-XXXXXX";
    const int out = ::mkstemp(outPath);
    const int err = ::mkstemp(errPath);
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : environment) {
        envStrings.push_back(name + "=" + value);
    }
    // These arrays point into the strings above, so neither vector of strings may change from here
    // on. execve needs each array to end with a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& s : argvStrings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    for (std::string& s : envStrings) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(directory.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 also gives the resource usage of this one child.
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        throw std::runtime_error("cannot run " + program);
    }
    ::close(out);
    ::close(err);
    ProgramResult result;
    // A child that could not be set up or executed exits with 127, which comes back as the exit
    // status and not as an exception; one ended by a signal gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux counts ru_maxrss in KiB: 2048 gives 2097152 bytes.
    result.peakResidentBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    result.out = readAll(outPath);
    result.err = readAll(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return result;
}

}  // namespace corvane::test
