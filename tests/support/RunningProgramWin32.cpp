/*
 * Runs a child process through CreateProcessA. The constructor opens three inheritable handles for
 * its standard streams, passes them on with the merged environment and closes its own copies. The
 * process handle stays open in m_process until the destructor, so that wait() and kill() can use
 * it even after the program has ended. The end is recorded once in m_status, after which neither
 * of them asks the system again.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/win32/ShortcutWin32.h"
#include "support/RunningProgram.h"

namespace corvane::test {

namespace {

HANDLE handleOf(std::intptr_t process) {
    return reinterpret_cast<HANDLE>(process);
}

// A new file in the temporary directory that the program inherits as `name`.
HANDLE inheritableFile(const char* prefix, std::string& name) {
    char directory[MAX_PATH];
    char file[MAX_PATH];
    // Given 0 as its number, GetTempFileNameA picks a free name and creates the file itself;
    // CREATE_ALWAYS below then opens that file again.
    if (::GetTempPathA(MAX_PATH, directory) == 0 ||
        ::GetTempFileNameA(directory, prefix, 0, file) == 0) {
        throw std::runtime_error("cannot make a temporary file");
    }
    name = file;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // The sharing flags let output() and errors() open the file while the program still holds it
    // for writing.
    return ::CreateFileA(file, GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with `changes` made, as CreateProcessA takes it.
std::string environmentBlock(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> variables;
    char* strings = ::GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
        const std::string_view text = entry;
        // The search from index 1 splits "=C:=C:\work" at index 3 into "=C:" and "C:\work"; from
        // index 0 the name would come out empty.
        const std::size_t equals = text.find('=', 1);  // "=C:=..." entries start with '='
        if (equals != std::string_view::npos) {
            variables[std::string(text.substr(0, equals))] = text.substr(equals + 1);
        }
    }
    ::FreeEnvironmentStringsA(strings);
    for (const auto& [name, value] : changes) {
        variables[name] = value;
    }
    std::string block;
    for (const auto& [name, value] : variables) {
        // Variables A=1 and B=2 become "A=1\0B=2\0", and the null added after the loop ends the
        // block.
        block += name + '=' + value + '\0';
    }
    return block + '\0';
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment) {
    std::string commandLine = os::win32::quoteArgument(program);
    for (const std::string& argument : arguments) {
        commandLine += ' ' + os::win32::quoteArgument(argument);
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE in = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE out = inheritableFile("out", m_outPath);
    const HANDLE err = inheritableFile("err", m_errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::string block = environmentBlock(environment);
    PROCESS_INFORMATION process{};
    // The TRUE lets the program inherit the handles; without it the three in `startup` would mean
    // nothing to it. The command line has to be handed over as a writable buffer.
    const BOOL started = ::CreateProcessA(
        program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, block.data(),
        directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    for (const HANDLE handle : {in, out, err}) {
        ::CloseHandle(handle);
    }
    if (!started) {
        throw std::runtime_error("cannot start " + program);
    }
    ::CloseHandle(process.hThread);
    m_process = reinterpret_cast<std::intptr_t>(process.hProcess);
}

RunningProgram::~RunningProgram() {
    kill();
    ::CloseHandle(handleOf(m_process));
    ::DeleteFileA(m_outPath.c_str());
    ::DeleteFileA(m_errPath.c_str());
}

std::optional<int> RunningProgram::wait(std::chrono::milliseconds timeout) {
    if (!m_status &&
        ::WaitForSingleObject(handleOf(m_process), DWORD(timeout.count())) == WAIT_OBJECT_0) {
        DWORD code = 0;
        ::GetExitCodeProcess(handleOf(m_process), &code);
        m_status = int(code);
    }
    return m_status;
}

void RunningProgram::kill() {
    if (!m_status) {
        ::TerminateProcess(handleOf(m_process), DWORD(-1));
        ::WaitForSingleObject(handleOf(m_process), INFINITE);
        // The same value as the exit code given to TerminateProcess: DWORD(-1) read as an int is
        // -1.
        m_status = -1;
    }
}

std::string builtProgram(const std::string& buildPath) {
    // "/build/corvane" becomes "Z:\build\corvane". The path must be absolute, since "Z:" before a
    // relative one would mean the drive's current directory.
    std::string path = "Z:" + buildPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace corvane::test
