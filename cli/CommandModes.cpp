#include "cli/CommandModes.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/InstalledFiles.h"
#include "cli/RestoreCommand.h"
#include "cli/ShortcutCommand.h"
#include "cli/StartCommand.h"
#include "cli/TerminalProgress.h"
#include "cli/VerifyCommand.h"
#include "platform/DataDirectory.h"

namespace corvane::cli {

namespace {

constexpr std::chrono::milliseconds StartDelay{5000};

}  // namespace

std::optional<std::string> prepareDataDirectory(const CommandLine& commandLine) {
    const auto directory =
        os::chooseDataDirectory(os::environmentSources(commandLine.dataDirectory));
    if (!directory) {
        return "cannot tell the data directory: HOME is not set; give --data-dir.";
    }
    if (auto problem = os::enterDataDirectory(*directory)) {
        return problem;
    }
    for (const std::string& failure : installMissingHelpTexts(helpTextSources())) {
        std::cerr << "corvane: " << failure << '\n';  // the program works without them
    }
    return std::nullopt;
}

bool enterDataDirectory(const CommandLine& commandLine) {
    if (const auto problem = prepareDataDirectory(commandLine)) {
        std::cerr << "corvane: " << *problem << '\n';
        return false;
    }
    return true;
}

int runToolkitFreeMode(const CommandLine& commandLine) {
    switch (commandLine.mode) {
        case Mode::Window:
        case Mode::List:
            break;
        case Mode::BadCommandLine:
            std::cerr << "corvane: " << commandLine.error
                      << "\nTry \"corvane --help\" for the options.\n";
            return CannotStart;
        case Mode::Help:
            std::cout << helpText();
            return Success;
        case Mode::Version:
            std::cout << "corvane " << CORVANE_VERSION << '\n';
            return Success;
        case Mode::Start:
        case Mode::CreateShortcut:
        case Mode::Restore:
        case Mode::Verify:
            if (!enterDataDirectory(commandLine)) {
                return CannotStart;
            }
            break;
    }
    switch (commandLine.mode) {
        case Mode::Start:
            return startShard(commandLine.shard,
                              commandLine.wait ? StartDelay : std::chrono::milliseconds(0),
                              terminalProgress(stderr), std::cerr);
        case Mode::CreateShortcut:
            return createShortcut(commandLine.shard);
        case Mode::Restore:
            return restoreGameFiles(std::cout, std::cerr);
        case Mode::Verify:
            return verifyShard(commandLine.shard, commandLine.repair,
                               terminalProgress(stderr, "Verifying", false),
                               terminalProgress(stderr), std::cout, std::cerr);
        default:
            return CannotStart;
    }
}

}  // namespace corvane::cli
