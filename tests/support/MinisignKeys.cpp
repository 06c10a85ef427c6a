/*
 * Makes a key pair in a temporary directory by running the minisign program, then signs files with
 * its secret key; both go through one helper that turns a nonzero exit status into an exception.
 */
#include "support/MinisignKeys.h"

#include <stdexcept>
#include <vector>

#include "support/ProgramRun.h"

namespace corvane::test {

namespace {

void runMinisign(const std::vector<std::string>& arguments, const std::string& directory) {
    const ProgramResult result = runProgram("/usr/bin/minisign", arguments, {}, directory);
    if (result.exitStatus != 0) {
        throw std::runtime_error("minisign failed: " + result.err + result.out);
    }
}

}  // namespace

MinisignKeys::MinisignKeys() {
    runMinisign({"-G", "-W", "-p", publicKeyFile(), "-s", secretKeyFile()}, m_dir.path());
    const std::string file = m_dir.read("key.pub");
    const std::size_t line = file.find('\n');
    // The key is the file's second line: with line feeds at 10 and 67, substr(11, 56) takes it
    // without its line end.
    m_publicKey = file.substr(line + 1, file.find('\n', line + 1) - line - 1);
}

void MinisignKeys::sign(const std::string& path, bool legacy, const std::string& signature) const {
    std::vector<std::string> arguments{"-S", "-s", secretKeyFile(), "-m", path};
    if (legacy) {
        arguments.push_back("-l");
    }
    if (!signature.empty()) {
        arguments.insert(arguments.end(), {"-x", signature});
    }
    runMinisign(arguments, m_dir.path());
}

}  // namespace corvane::test
