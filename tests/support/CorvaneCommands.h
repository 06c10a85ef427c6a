#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RunningProgram.h"

// The command line's program run on one data directory, as the tests of
// Corvanes side by side run it: each command given the data directory
// first, run to its end or started to run beside the test.
namespace corvane::test {

class CorvaneCommands {
public:
    using Command = std::vector<std::string>;

    // `program` run in `directory` with exactly `environment`, on `dataDir`.
    CorvaneCommands(std::string program, std::string dataDir, std::string directory,
                    std::map<std::string, std::string> environment)
        : m_program(std::move(program)),
          m_dataDir(std::move(dataDir)),
          m_directory(std::move(directory)),
          m_environment(std::move(environment)) {}

    const std::string& program() const { return m_program; }
    const std::string& directory() const { return m_directory; }
    const std::map<std::string, std::string>& environment() const { return m_environment; }

    // `arguments` after --data-dir and the data directory.
    Command command(Command arguments) const {
        arguments.insert(arguments.begin(), {"--data-dir", m_dataDir});
        return arguments;
    }

    ProgramResult run(const Command& arguments) const {
        return runProgram(m_program, command(arguments), m_environment, m_directory);
    }

    std::unique_ptr<RunningProgram> inBackground(const Command& arguments) const {
        return std::make_unique<RunningProgram>(m_program, command(arguments), m_directory,
                                                m_environment);
    }

private:
    std::string m_program;
    std::string m_dataDir;
    std::string m_directory;
    std::map<std::string, std::string> m_environment;
};

}  // namespace corvane::test
