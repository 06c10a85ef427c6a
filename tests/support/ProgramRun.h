#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvane::test {

// What a finished program left: its exit status and everything it wrote.
struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
    std::uint64_t peakResidentBytes = 0;  // the most memory it held at once
};

// Runs `program` with `arguments` in `directory`, with exactly `environment`
// (no DISPLAY, no QT_QPA_PLATFORM unless given), stdin from /dev/null and
// stdout and stderr captured, and waits for it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& directory);

}  // namespace corvane::test
