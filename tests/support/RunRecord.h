#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

// What a recording program noted when it ran.
struct RunRecord {
    std::string directory;               // its working directory
    std::vector<std::string> arguments;  // its arguments, without its name
    bool ownSession = false;             // it leads a session of its own
    bool childOfTest = false;            // its parent is the test process
    // The variables asked for that it had, each with its value.
    std::map<std::string, std::string> environment;
};

// Writes a small executable (a shell script with mode `mode`) at `scriptPath`
// that records into `recordPath` that it ran, where and with what, and the
// value of each variable of `variables` that it has.
void writeRecordingProgram(const std::string& scriptPath, const std::string& recordPath,
                           unsigned mode = 0755, const std::vector<std::string>& variables = {});

// The record once it is complete, or nothing when none came within `timeout`.
std::optional<RunRecord> waitForRecord(
    const std::string& recordPath,
    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Makes `directory` the whole PATH while it lives, so that the programs
// looked up there are stand-ins of the test's own.
class PathOverride {
public:
    explicit PathOverride(const std::string& directory);
    ~PathOverride();
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    std::string m_saved;
};

}  // namespace corvane::test
