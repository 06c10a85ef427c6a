#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program that a test starts and lets run beside itself: two Corvanes at
// once, a process that holds a file, a window program to talk to.
namespace corvane::test {

class RunningProgram {
public:
    // Starts `program` with `arguments` in `directory` (the test's own when
    // empty), with the test's environment plus `environment`; its standard
    // input is empty and its output goes to files of its own.
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory = {},
                   const std::map<std::string, std::string>& environment = {});
#ifndef _WIN32
    enum class HeldOutput { Held };
    // The same, but its standard output goes into a pipe of one page that
    // is read only once releaseOutput() is called: a program that writes
    // more than its own buffer and the pipe hold waits in that write, at a
    // known point of its work, until then.
    RunningProgram(HeldOutput, const std::string& program,
                   const std::vector<std::string>& arguments, const std::string& directory = {},
                   const std::map<std::string, std::string>& environment = {});
    enum class Server { EndsWithTest };
    // The same, for a server that the test starts: the system ends it when
    // the test's process ends, however it ends (a crash, a kill, an exit
    // that skips the destructors), so that no server stays on its port.
    // Start it from the thread that lives as long as it must (the main one).
    RunningProgram(Server, const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory = {});
#endif
    // Kills the program if it still runs.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Its exit status once it has ended, waiting up to `timeout`; nothing
    // while it still runs. -1 when it ended otherwise (killed).
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Ends it at once (SIGKILL, TerminateProcess) and waits for the end.
    void kill();
#ifndef _WIN32
    // Sends it SIGINT, as Ctrl+C on its terminal does.
    void interrupt();
    // Stops it where it stands (SIGSTOP), and lets it go on (SIGCONT): a
    // signal sent meanwhile finds it at that point.
    void pause();
    void resume();
    // Whether it has the file `path` open now, as its /proc entry shows.
    bool holdsOpen(const std::string& path) const;
    // Whether its held output fills the pipe: the program waits in its next
    // write, or will once its own buffer is full.
    bool heldOutputFull() const;
    // Reads its held output from now on, as output() shows it.
    void releaseOutput();
#endif

    // What it wrote on its standard output and error so far.
    std::string output() const;
    std::string errors() const;

private:
#ifndef _WIN32
    void start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, const std::map<std::string, std::string>& environment,
               int output, bool endsWithTest = false);
    // Moves what the held output's pipe has into the output file.
    void readHeldOutput();
    int m_heldOutput = -1;  // the pipe's end to read, while held or released
    bool m_outputReleased = false;
#endif
    std::intptr_t m_process = -1;  // a pid or a process handle
    std::optional<int> m_status;
    std::string m_outPath;
    std::string m_errPath;
};

// A program of the build tree, named as CMake's $<TARGET_FILE> names it,
// as this test can start it: the path itself on POSIX; on Windows, where
// the tests run under Wine, that path on Wine's drive Z:.
std::string builtProgram(const std::string& buildPath);

// Waits up to `timeout` for the file `path` to exist, as a program's sign
// that it is ready; false when it did not come.
bool waitForFile(const std::string& path,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace corvane::test
