#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsResult.h"

// The running process: the set-up that the program makes once, before
// anything else, what it knows of itself, and handing it over to another
// program.
namespace corvane::os {

// Lets a write past the file-size limit fail with an error that the program
// reports, instead of the signal that would end the program (POSIX: SIGXFSZ
// is ignored; programs that the launcher starts get its default back).
void setUpProcess();

// This process's arguments, argv[0] on, in the program's encoding (UTF-8):
// argv itself on POSIX; on Windows read again from the wide command line,
// since the C runtime gives argv in the ANSI code page, which may not hold
// every character of a path.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int argc() const { return int(m_pointers.size()) - 1; }
    // Null-terminated, as main's.
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_values;
    std::vector<char*> m_pointers;
};

// The value of the environment variable `name` in the program's encoding;
// nothing when it is not set.
std::optional<std::string> environmentValue(const char* name);

// The program the user runs: its full path, empty when the system cannot
// tell. On POSIX the command-line program hands its own path to the window
// program in CORVANE_PROGRAM_PATH, so that both name the same program.
std::string executablePath();

// Runs `program` with this process's arguments (argv[1] on) in this
// process's place. POSIX: the process becomes the program (execv), so that
// it keeps the process and its exit status; this returns only on failure.
// Windows: the program starts as a process of its own, and this returns once
// it has started; the caller then ends.
OsResult handOver(const std::string& program, char** argv);

// Lets the process `processId` bring its window to the front, as this
// process could: Windows gives that right to the program the user just
// started, not to one running in the background that it asks to come
// forward. Nothing to do on POSIX, where the window manager decides.
void letComeForward(std::int64_t processId);

// Puts this process's top-level window `window` (its native handle) back
// on the screen when it was minimized, once the window toolkit has restored
// what it knows of. Windows: a minimized window is restored. Under Wine, a
// window manager can minimize a window without a minimize box, or a
// disabled one (a window under a modal dialog), which Wine then leaves as
// shown for Windows: only a change from minimized to restored maps it
// again, so it is minimized and restored. Nothing to do on POSIX, where the
// toolkit knows what the window manager did.
void restoreMinimized(std::uintptr_t window);

// This process's id.
std::int64_t processId();

// Whether `stream` leads to a terminal (a console on Windows).
bool isTerminal(std::FILE* stream);

// Lets a program without a console of its own (a Windows GUI program) write
// to the console of the program that started it, when its standard output
// and error lead nowhere. Handles that already lead somewhere (a
// redirection, a pipe) are kept. Nothing to do on POSIX.
void useParentConsole();

}  // namespace corvane::os
