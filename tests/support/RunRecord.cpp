/*
 * Writes a shell script that records how it was launched, and reads that record back in the test.
 * Script and reader share one layout: working directory, parent process id, own or inherited
 * session, argument count, the arguments, then NAME=value lines, so a change to one needs the same
 * change in the other. A separate guard replaces PATH while it lives.
 */
#include "support/RunRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace corvane::test {

void writeRecordingProgram(const std::string& scriptPath, const std::string& recordPath,
                           unsigned mode, const std::vector<std::string>& variables) {
    std::ofstream script(scriptPath, std::ios::trunc);
    // The record appears at once and complete: written beside, then renamed.
    // printf, not echo, which reads backslashes in dash.
    script << "#!/bin/sh\n"
           << "record='" << recordPath << "'\n"
           << "read -r pid comm state ppid pgrp sid rest < /proc/$$/stat\n"
           << "{ pwd -P; echo \"$ppid\"; [ \"$sid\" = \"$$\" ] && echo own || echo inherited;\n"
           << "  echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;\n";
    for (const std::string& variable : variables) {
        // Testing ${NAME+set} records a variable set to nothing as "NAME=", while an unset one
        // leaves no line.
        script << "  [ \"${" << variable << "+set}\" = set ] && printf '%s\\n' \"" << variable
               << "=$" << variable << "\";\n";
    }
    script << "  true; } > \"$record.part\"\n"
           << "/bin/mv \"$record.part\" \"$record\"\n";
    // Closing flushes the script, so the check below also sees a write that fails only then.
    script.close();
    if (!script || ::chmod(scriptPath.c_str(), mode) != 0) {
        throw std::runtime_error("cannot write " + scriptPath);
    }
}

std::optional<RunRecord> waitForRecord(const std::string& recordPath,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::ifstream in;
    // The script renames its record into place when complete, so one that opens can be read to its
    // end. Opening comes before the deadline check, so even a zero timeout gets one try.
    while (!(in.open(recordPath), in.is_open())) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RunRecord record;
    std::string parent, session, count;
    std::getline(in, record.directory);
    std::getline(in, parent);
    std::getline(in, session);
    std::getline(in, count);
    record.childOfTest = parent == std::to_string(::getpid());
    record.ownSession = session == "own";
    // The count parts arguments from variables: with 2, the next two lines are arguments and the
    // later ones variables.
    for (std::size_t i = 0, n = std::stoul(count); i < n; ++i) {
        std::string argument;
        if (!std::getline(in, argument)) {
            throw std::runtime_error("arguments with line breaks in " + recordPath);
        }
        record.arguments.push_back(argument);
    }
    for (std::string variable; std::getline(in, variable);) {
        // The first equals sign splits the line, so "A=b=c" gives A the value "b=c".
        const std::size_t equals = variable.find('=');
        record.environment[variable.substr(0, equals)] = variable.substr(equals + 1);
    }
    return record;
}

PathOverride::PathOverride(const std::string& directory) {
    const char* saved = std::getenv("PATH");
    m_saved = saved != nullptr ? saved : "";
    ::setenv("PATH", directory.c_str(), 1);
}

PathOverride::~PathOverride() {
    ::setenv("PATH", m_saved.c_str(), 1);
}

}  // namespace corvane::test
