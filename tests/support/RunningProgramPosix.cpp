/*
 * Starts test programs as child processes and follows them to their end. The constructors go
 * through start(), which forks, points the child's standard streams at /dev/null, files or a pipe,
 * and executes the program. wait() and kill() reap the child and store its result in m_status;
 * after that the pid may belong to another process, so nothing signals it any more. Output held in
 * a pipe reaches the output file through readHeldOutput(), once releaseOutput() has allowed it.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "support/RunningProgram.h"

namespace corvane::test {

namespace {

// This process's environment with `changes` made, as "NAME=VALUE" entries.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> entries;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        // The name is what stands before the "=": "PATH=/bin" gives "PATH". Entries named in
        // `changes` are left out here and appended below, so the old value cannot shadow the new
        // one.
        if (changes.count(std::string(entry.substr(0, entry.find('=')))) == 0) {
            entries.emplace_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment) {
    start(program, arguments, directory, environment, -1);
}

RunningProgram::RunningProgram(HeldOutput, const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment) {
    int ends[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copy that start()
    // puts on descriptor 1 with dup2() does not inherit the flag and stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETPIPE_SZ, 4096) < 0) {
        throw std::runtime_error("cannot make a pipe for " + program);
    }
    m_heldOutput = ends[0];
    // The parent's writing end is closed only after the fork has copied it. If it stayed open,
    // readHeldOutput() would never see the end of the pipe.
    start(program, arguments, directory, environment, ends[1]);
    ::close(ends[1]);
}

RunningProgram::RunningProgram(Server, const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory) {
    start(program, arguments, directory, {}, -1, true);
}

void RunningProgram::start(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory,
                           const std::map<std::string, std::string>& environment, int output,
                           bool endsWithTest) {
    char outPath[] = "/tmp/corvane-running-out-XXXXXX";
    char errPath[] = "/tmp/corvane-running-err-XXXXXX";
    const int outFile = ::mkstemp(outPath);
    const int err = ::mkstemp(errPath);
    // The output file is made even when a pipe takes its place here, since readHeldOutput()
    // appends to it by name.
    const int out = output >= 0 ? output : outFile;
    m_outPath = outPath;
    m_errPath = errPath;
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into argvStrings, so the strings must be complete before this loop and stay
    // unchanged until execve().
    for (std::string& argument : argvStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // The environment is made before the fork too: a forked child of a
    // threaded process must not allocate (see QuietFork.h).
    std::vector<std::string> environmentStrings = environmentWith(environment);
    std::vector<char*> envp;
    for (std::string& entry : environmentStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const pid_t test = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Killed when the thread that started it ends; a test that ended
        // before the request was made has already gone.
        if (endsWithTest && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test)) {
            ::_exit(127);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        // A failed step ends the child with status 127, which wait() returns as an ordinary exit
        // status. The directory changes before execve(), so a relative `program` is looked up from
        // `directory`.
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            (!directory.empty() && ::chdir(directory.c_str()) != 0)) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outFile);
    ::close(err);
    if (pid < 0) {
        throw std::runtime_error("cannot start " + program);
    }
    m_process = pid;
}

bool RunningProgram::heldOutputFull() const {
    int waiting = 0;
    // FIONREAD counts the bytes not yet read: with a pipe of 4096 bytes, 4095 waiting is not full
    // and 4096 is. Once the pipe has been closed the answer is false.
    return m_heldOutput >= 0 && ::ioctl(m_heldOutput, FIONREAD, &waiting) == 0 &&
           waiting >= ::fcntl(m_heldOutput, F_GETPIPE_SZ);
}

void RunningProgram::releaseOutput() {
    m_outputReleased = true;
    // Moves only what the pipe has now. The rest follows on the turns of wait()'s loop, so a
    // program with much left to write gets on while wait() runs.
    readHeldOutput();
}

void RunningProgram::readHeldOutput() {
    if (m_heldOutput < 0 || !m_outputReleased) {
        return;
    }
    // Appending lets each call continue where the one before it stopped.
    const int file = ::open(m_outPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    char buffer[65536];
    for (;;) {
        pollfd ready{m_heldOutput, POLLIN, 0};
        // A timeout of 0 keeps this from blocking on a quiet program. A pipe whose writers have
        // all closed also counts as ready, and read() then returns 0.
        if (::poll(&ready, 1, 0) <= 0) {
            break;  // nothing more for now
        }
        const ssize_t got = ::read(m_heldOutput, buffer, sizeof buffer);
        if (got <= 0) {
            ::close(m_heldOutput);  // its end: every writer has closed it
            m_heldOutput = -1;
            break;
        }
        if (file >= 0 && ::write(file, buffer, static_cast<std::size_t>(got)) != got) {
            break;
        }
    }
    if (file >= 0) {
        ::close(file);
    }
}

RunningProgram::~RunningProgram() {
    // An ended program has been reaped already; one still running must be ended before its files
    // are removed.
    if (!m_status) {
        kill();
    }
    if (m_heldOutput >= 0) {
        ::close(m_heldOutput);
    }
    ::unlink(m_outPath.c_str());
    ::unlink(m_errPath.c_str());
}

std::optional<int> RunningProgram::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        readHeldOutput();
        int status = 0;
        // WNOHANG returns 0 while the program runs, and a stop by pause() is not reported as an
        // end. The check comes before the deadline, so a timeout of 0 still asks once.
        const pid_t ended = ::waitpid(static_cast<pid_t>(m_process), &status, WNOHANG);
        if (ended == static_cast<pid_t>(m_process)) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Fetches what the program wrote between the read at the top of the loop and its end.
            readHeldOutput();
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return m_status;
}

void RunningProgram::kill() {
    if (m_status) {
        return;
    }
    ::kill(static_cast<pid_t>(m_process), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(m_process), &status, 0);
    // A program that exited by itself just before the signal keeps its own exit status; one that
    // the signal ended gives -1.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunningProgram::interrupt() {
    if (!m_status) {
        ::kill(static_cast<pid_t>(m_process), SIGINT);
    }
}

void RunningProgram::pause() {
    if (!m_status) {
        ::kill(static_cast<pid_t>(m_process), SIGSTOP);
    }
}

void RunningProgram::resume() {
    if (!m_status) {
        ::kill(static_cast<pid_t>(m_process), SIGCONT);
    }
}

bool RunningProgram::holdsOpen(const std::string& path) const {
    const std::filesystem::path descriptors = "/proc/" + std::to_string(m_process) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        // Compares with the link's text, so `path` must be absolute and free of symbolic links. A
        // descriptor closed meanwhile reads as an empty path and does not match.
        if (std::filesystem::read_symlink(entry.path(), error) == path) {
            return true;
        }
    }
    return false;
}

std::string builtProgram(const std::string& buildPath) {
    return buildPath;
}

}  // namespace corvane::test
