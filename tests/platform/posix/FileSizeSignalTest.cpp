// A file-size limit makes writes fail with a reported error instead of
// ending the program; programs that the launch starts keep the signal's
// default action.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Launch.h"
#include "platform/Process.h"
#include "support/RunRecord.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

// Runs `command` and returns what it printed; `status` gets its wait status.
std::string runAndRead(const std::vector<std::string>& command, int& status) {
    // Made before the fork: the child only calls what a forked child of a
    // threaded process may.
    std::vector<char*> argv;
    // The pointers borrow from `command`, which outlives the fork; execvp takes non-const pointers
    // but does not write through them.
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int output[2];
    EXPECT_EQ(::pipe(output), 0);
    // If execvp fails, the child leaves with 127 through _exit, which skips the exit handlers and
    // the stream buffers it copied from the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string printed;
    char buffer[512];
    // Reads to the end before waiting, since a child that fills the pipe would block and never
    // exit. The end comes only because the parent has closed its own copy of the write end.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    ::waitpid(child, &status, 0);
    return printed;
}

TEST(FileSizeLimit, SavesAndCopiesPastTheLimitFailWithAReportedError) {
    test::TempDir dir;
    const char* const previous[][2] = {{"Shards.zem", "previous list"},
                                       {"CV10.cfg", "previous configuration"},
                                       {"CV10.cur", "previous state"},
                                       {"game/source.mul", "previous game file"}};
    ::mkdir(dir.file("game").c_str(), 0755);
    for (const auto& [name, bytes] : previous) {
        dir.write(name, bytes);
    }
    // Ten times the limit set below, so the copy cannot fit.
    dir.write("source.mul", std::string(1000, 's'));

    int status = 0;
    // prlimit sets the limit on itself and then becomes the program, so the test process keeps its
    // own limits.
    const std::string printed =
        runAndRead({"prlimit", "--fsize=100", CORVANE_SAVE_UNDER_LIMIT, dir.path()}, status);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        GTEST_SKIP() << "prlimit is not installed";
    }
    // A program still open to SIGXFSZ would be killed at its first write past the limit and show
    // up here as ended by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(printed,
              "Shards.zem: File too large\nCV10.cfg: File too large\nCV10.cur: File too large\n"
              "copy: File too large\n");
    // A save that emptied the old file before writing would lose these bytes.
    for (const auto& [name, bytes] : previous) {
        EXPECT_EQ(dir.read(name), bytes) << name;
    }
    // The five are the three data files, source.mul and the game folder.
    EXPECT_EQ(dir.entryCount(), 5u) << "a new file was left beside a data file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("game")),
                            std::filesystem::directory_iterator()),
              1)
        << "a new file was left in the game directory";
}

// The set of signals a process ignores, from its status in /proc.
unsigned long long ignoredSignals(const std::string& status) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("SigIgn:")) {
            // The mask is hexadecimal and follows the seven characters of "SigIgn:"; stoull skips
            // the tab between them.
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    // The 0 returned next would read as "nothing ignored" and let the caller's check pass, so the
    // failure is recorded here.
    ADD_FAILURE() << "no SigIgn line in " << status;
    return 0;
}

// An ignored signal stays ignored across exec, unlike a handled one, so the launch itself has to
// restore the default action.
TEST(FileSizeLimit, AStartedProgramGetsTheSignalsDefaultActionBack) {
    test::TempDir dir;
    const std::string program = dir.file("client");
    {
        std::ofstream script(program);
        // The script records its own shell's status, then renames the finished file, so the wait
        // below never finds a half-written one.
        script << "#!/bin/sh\ncat /proc/$$/status > '" << dir.file("status.part") << "'\nmv '"
               << dir.file("status.part") << "' '" << dir.file("status") << "'\n";
    }
    ::chmod(program.c_str(), 0755);
    os::setUpProcess();
    struct sigaction ours {};
    ::sigaction(SIGXFSZ, nullptr, &ours);
    EXPECT_EQ(ours.sa_handler, SIG_IGN);

    ASSERT_TRUE(os::shellOpen(program));
    // Waits up to 500 times 10 ms, about five seconds, as the program runs on its own after the
    // launch.
    for (int wait = 0; wait < 500 && !dir.exists("status"); ++wait) {
        ::usleep(10'000);
    }
    ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(dir.exists("status")) << "the program did not run";
    const unsigned long long ignored = ignoredSignals(dir.read("status"));
    // Signal n is bit n - 1 of the mask: where SIGXFSZ is 25, bit 24 is tested.
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << "SIGXFSZ is still ignored";
}

}  // namespace
}  // namespace corvane
