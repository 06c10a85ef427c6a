/*
 * Carries out a parsed command line and returns the exit status. runToolkitFreeMode goes through
 * the mode twice: the first switch finishes the modes that need no data directory and prepares it
 * for the others, the second hands those to their commands. The state they share is the process's
 * current directory, which preparing changes; relative paths from the command line are therefore
 * made full beforehand. Results go to the standard output, problems and progress to the standard
 * error.
 */
#include "cli/CommandModes.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/InstalledFiles.h"
#include "cli/OptionsCommand.h"
#include "cli/PublishCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/ShortcutCommand.h"
#include "cli/StartCommand.h"
#include "cli/SyncCommand.h"
#include "cli/TerminalProgress.h"
#include "cli/VerifyCommand.h"
#include "cli/WaitNotice.h"
#include "platform/DataDirectory.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"

namespace corvane::cli {

namespace {

// The wait before a launch unless --no-wait is given; the help text states it as 5 seconds.
constexpr std::chrono::milliseconds StartDelay{5000};

// `path` as given on the command line, made full before the data directory
// becomes current: relative to the directory the program was started in.
std::string fromStartDirectory(const std::string& path) {
    // An empty path counts as full, so an archive that was not given stays empty and does not turn
    // into the start directory. On Windows a drive or a leading backslash is enough, elsewhere a
    // leading slash.
    const bool full =
        path.empty() || (path::NativeStyle == path::Style::Windows
                             ? !path::windowsDrivePart(path).empty() || path.starts_with('\\')
                             : path.starts_with('/'));
    // Started in /games, "a.zip" becomes "/games/a.zip". This asks for the current directory at
    // the time of the call, so it must not be called after the data directory was entered.
    return full ? path : path::withTrailingSeparator(os::currentDirectory()) + path;
}

}  // namespace

// Null means success here, the reverse of enterDataDirectory's bool. The reason is returned and
// not printed, so the caller decides how to show it.
std::optional<std::string> prepareDataDirectory(const CommandLine& commandLine) {
    const auto directory =
        os::chooseDataDirectory(os::environmentSources(commandLine.dataDirectory));
    if (!directory) {
        return "cannot tell the data directory: HOME is not set; give --data-dir.";
    }
    if (auto problem = os::enterDataDirectory(*directory)) {
        return problem;
    }
    // The call passes the sources alone, so the data directory must already be current to receive
    // the copies. A failed copy is reported and does not fail the preparation.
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

// Expects the result of parseCommandLine, whose checks it does not repeat.
int runToolkitFreeMode(const CommandLine& commandLine) {
    // Taken before anything changes the current directory; --set-option needs it later.
    const std::string startDirectory = os::currentDirectory();
    const std::string archive = fromStartDirectory(commandLine.archive);
    // Stays null when --game-dir was not given, so the restore can still fall back to the
    // configured directory.
    const auto gameDirectory = commandLine.gameDirectory
                                   ? std::optional(fromStartDirectory(*commandLine.gameDirectory))
                                   : std::nullopt;
    // There is no default here: a new mode without a case would pass on to the second switch
    // without its data directory.
    switch (commandLine.mode) {
        // These two need the toolkit and are not run here; they end in the default of the second
        // switch.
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
        // Folder and output path go as given, because the current directory has not changed yet
        // and relative ones still resolve. The days become hours: 30 give 720.
        case Mode::Publish:
            // The operator's own folders: no data directory of a player's.
            return publishFolder(
                {commandLine.folder, commandLine.out, commandLine.version, commandLine.shard,
                 commandLine.executable, std::chrono::hours(24) * commandLine.validDays},
                std::cout, std::cerr);
        case Mode::Start:
        case Mode::CreateShortcut:
        case Mode::Restore:
        case Mode::Verify:
        case Mode::Import:
        case Mode::Export:
        case Mode::Options:
        case Mode::SetOption:
        case Mode::UnsetOption:
        case Mode::Sync:
        case Mode::Subscribe:
            if (!enterDataDirectory(commandLine)) {
                return CannotStart;
            }
            break;
    }
    // Static, so the observer whose address is handed over outlives this call. It is set before
    // the commands run, so that a wait for a lock in one of them can be noticed.
    static WaitNotice waitNotice(std::cerr);
    setLockWaitObserver(&waitNotice);
    switch (commandLine.mode) {
        case Mode::Start:
            // With --offline the update is not even tried. Of its results just Interrupted ends
            // the start; after another one, a failed update included, the shard starts with the
            // files it has.
            if (!commandLine.offline &&
                syncBeforeStart(commandLine.shard, terminalProgress(stderr, "Downloading", false),
                                std::cerr) == Interrupted) {
                return Interrupted;
            }
            return startShard(commandLine.shard, commandLine.clientArguments,
                              commandLine.wait ? StartDelay : std::chrono::milliseconds(0),
                              terminalProgress(stderr), std::cerr);
        case Mode::CreateShortcut:
            return createShortcut(commandLine.shard);
        case Mode::Restore:
            return restoreGameFiles(gameDirectory, std::cout, std::cerr);
        case Mode::Verify:
            return verifyShard(commandLine.shard, commandLine.repair,
                               terminalProgress(stderr, "Verifying", false),
                               terminalProgress(stderr), std::cout, std::cerr);
        case Mode::Import:
            return importShard(
                {archive, commandLine.shard, commandLine.executable, commandLine.update},
                terminalProgress(stderr, "Unpacking", false), std::cout, std::cerr);
        case Mode::Export:
            return exportShard(commandLine.shard, archive,
                               terminalProgress(stderr, "Writing", false), std::cout, std::cerr);
        case Mode::Options:
            return printShardOptions(commandLine.shard, std::cout, std::cerr);
        case Mode::SetOption:
            // The items go unchanged, together with the directory the program was started in,
            // since the current directory may be another by now.
            return setShardOptions(commandLine.shard, commandLine.optionItems, startDirectory,
                                   std::cerr);
        case Mode::UnsetOption:
            // The parser puts exactly one key into the list for this mode, so front has an
            // element.
            return unsetShardOption(commandLine.shard, commandLine.optionItems.front(), std::cerr);
        case Mode::Sync:
            return syncShardNamed(commandLine.shard, terminalProgress(stderr, "Checking", false),
                                  terminalProgress(stderr, "Downloading", false), std::cout,
                                  std::cerr);
        case Mode::Subscribe:
            return subscribeShardNamed(commandLine.shard, commandLine.url, commandLine.key,
                                       std::cout, std::cerr);
        // Reached by the window and the list, which belong to the caller with the toolkit.
        default:
            return CannotStart;
    }
}

}  // namespace corvane::cli
