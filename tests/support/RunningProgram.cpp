/*
 * Reads back what a started program has written so far and polls for files as a sign of readiness.
 * Each call of output() or errors() opens its file anew, so a later call can return more.
 */
#include "support/RunningProgram.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvane::test {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string RunningProgram::output() const {
    return readAll(m_outPath);
}

std::string RunningProgram::errors() const {
    return readAll(m_errPath);
}

bool waitForFile(const std::string& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // With an error_code a failed lookup counts as not there yet, and the polling goes on instead
    // of throwing.
    std::error_code ignored;
    while (!std::filesystem::exists(path, ignored)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace corvane::test
