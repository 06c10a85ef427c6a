#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// An input/output failure, which the window reports in its error box and the
// command line on its error output: what was being done, to which file, and
// the operating system's reason.
class IoError : public std::runtime_error {
public:
    IoError(const std::string& action, std::string fileName, std::string reason)
        : std::runtime_error("Cannot " + action + " \"" + fileName + "\": " + reason),
          m_fileName(std::move(fileName)),
          m_reason(std::move(reason)) {}

    const std::string& fileName() const { return m_fileName; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_fileName;
    std::string m_reason;
};

}  // namespace corvane
