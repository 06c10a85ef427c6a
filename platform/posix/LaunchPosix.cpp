#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Directories.h"
#include "platform/Launch.h"
#include "platform/PathRules.h"
#include "platform/posix/FilesPosix.h"

namespace corvane::os {

namespace {

using posix::Descriptor;
using posix::failure;

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        std::string candidate = (entry.empty() ? "." : std::string(entry)) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

bool isWindowsProgram(const std::string& path) {
    constexpr std::string_view Suffix = ".exe";
    if (path.size() < Suffix.size()) {
        return false;
    }
    const std::string_view end = std::string_view(path).substr(path.size() - Suffix.size());
    for (std::size_t i = 0; i < Suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(end[i])) != Suffix[i]) {
            return false;
        }
    }
    return true;
}

// A path handed to another program as its argument: a relative one that
// starts with "-" would read as an option.
std::string asArgument(const std::string& path) {
    return path.starts_with('-') ? "./" + path : path;
}

// A program's path handed to a wrapper, which looks a name without a "/" up
// on the PATH instead of in the current directory.
std::string asProgramPath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : asArgument(path);
}

// The launcher's environment with `variables` (NAME=VALUE) set in it.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view inherited = *entry;
        const bool replaced = std::any_of(
            variables.begin(), variables.end(),
            [&](const std::string& variable) { return nameOf(variable) == nameOf(inherited); });
        if (!replaced) {
            environment.emplace_back(inherited);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

// Makes the folder `directory` and those above it where they are missing.
OsResult makeDirectories(const std::string& directory) {
    for (const std::string& step : path::directoryChain(directory)) {
        if (!directoryExists(step)) {
            if (OsResult made = makeDirectory(step); !made) {
                return made;
            }
        }
    }
    return {};
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `program` with `arguments` (the first being its name) as a process of
// its own session that is no child of ours, so it outlives the launcher; in
// `environment` when one is given, else in the launcher's. Reports whether
// the program could be executed.
OsResult startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>* environment = nullptr) {
    // Made before the fork: the child calls only async-signal-safe functions.
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp =
        environment != nullptr ? pointersTo(*environment) : std::vector<char*>();

    // The started program's exec failure comes back through this pipe; a
    // successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return failure(errno);
    }
    Descriptor reader(report[0]);
    Descriptor writer(report[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        return failure(errno);
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t grandchild = ::fork();
        if (grandchild > 0) {
            ::_exit(0);
        }
        if (grandchild == 0) {
            // The started program gets the default action for the signals
            // the launcher ignores.
            struct sigaction defaultAction {};
            defaultAction.sa_handler = SIG_DFL;
            ::sigaction(SIGXFSZ, &defaultAction, nullptr);
            ::setsid();
            if (environment != nullptr) {
                ::execve(program.c_str(), argv.data(), envp.data());
            } else {
                ::execv(program.c_str(), argv.data());
            }
        }
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    writer.close();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reader.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == sizeof error ? failure(error) : OsResult{};
}

// Starts the program `command` names (its path, then its arguments, its
// name first) with `options`.
OsResult startWithOptions(std::vector<std::string> command, const LaunchOptions& options) {
    std::vector<std::string> variables = options.environment;
    if (!options.winePrefix.empty()) {
        if (OsResult made = makeDirectories(options.winePrefix); !made) {
            return made;
        }
        variables.push_back("WINEPREFIX=" + options.winePrefix);
    }
    std::string program = command.front();
    std::vector<std::string> arguments(command.begin() + 1, command.end());
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    if (!options.wrapper.empty()) {
        const std::string& word = options.wrapper.front();
        const auto wrapper =
            word.find('/') != std::string::npos ? std::optional(word) : findOnPath(word);
        if (!wrapper) {
            return failure("the wrapper " + word + " is not on the PATH");
        }
        // The wrapper runs the program by its path, as the first of its words.
        arguments.front() = asProgramPath(program);
        arguments.insert(arguments.begin(), options.wrapper.begin(), options.wrapper.end());
        program = *wrapper;
    }
    const std::vector<std::string> environment = environmentWith(variables);
    return startDetached(program, arguments, variables.empty() ? nullptr : &environment);
}

}  // namespace

OsResult shellOpen(const std::string& target) {
    return shellOpen(target, {});
}

OsResult shellOpen(const std::string& target, const LaunchOptions& options) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return failure(errno);
    }
    const bool regular = S_ISREG(info.st_mode);
    // A program: the path started, then its arguments, its name first.
    std::vector<std::string> command;
    if (regular && ::access(target.c_str(), X_OK) == 0) {
        command = {target, target};
    } else if (regular && isWindowsProgram(target)) {
        if (const auto wine = findOnPath("wine")) {
            command = {*wine, "wine", asArgument(target)};
        }
    }
    if (command.empty()) {
        if (const auto opener = findOnPath("xdg-open")) {
            return startDetached(*opener, {"xdg-open", asArgument(target)});
        }
        return failure("xdg-open is not on the PATH");
    }
    if (options.empty()) {
        return startDetached(command.front(), {command.begin() + 1, command.end()});
    }
    return startWithOptions(std::move(command), options);
}

}  // namespace corvane::os
