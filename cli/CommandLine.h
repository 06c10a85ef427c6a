#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's command line, taken apart: which mode it runs in, with what,
// and the text of --help.
// Arguments are taken as the bytes the system gives, in its narrow encoding,
// as the core keeps every text: a name is never re-encoded on its way in.
namespace corvane::cli {

enum class Mode {
    Window,
    BadCommandLine,
    Help,
    Version,
    List,
    Start,
    CreateShortcut,
    Restore,
    Verify,
    Import,
    Export,
    Options,
    SetOption,
    UnsetOption,
    Publish,
    Sync,
    Subscribe
};

struct CommandLine {
    Mode mode = Mode::Window;
    std::optional<std::string> dataDirectory;  // --data-dir
    // The NAME of --start, --create-shortcut, --verify, --export, --options,
    // --set-option, --unset-option, --sync or --subscribe; the --name of
    // --import or --publish.
    std::string shard;
    std::string archive;     // the ARCHIVE of --import or --export
    std::string executable;  // --executable, with --import or --publish
    bool update = false;     // --update, with --import
    bool wait = true;        // false with --no-wait
    bool repair = false;     // --repair
    // --set-option's KEY=VALUE items, or --unset-option's KEY, as given.
    std::vector<std::string> optionItems;
    // With --start, the arguments after "--": the client's, for this start.
    std::vector<std::string> clientArguments;
    std::optional<std::string> gameDirectory;  // --game-dir, with --restore
    std::string folder;                        // the FOLDER of --publish
    std::string out;                           // the OUT of --publish
    std::uint64_t version = 0;                 // --version N, with --publish
    unsigned validDays = 30;                   // --valid-days, with --publish
    std::string url;                           // the URL of --subscribe
    std::string key;                           // --key, with --subscribe
    bool offline = false;  // --offline, with --start or the window: no update first
    std::string error;     // what is wrong with a bad command line
    // The window toolkit's own options (-style NAME, -platform NAME, …) with
    // their values, in the order given, for the application object. A value
    // of one of the program's options is never one of them.
    std::vector<std::string> toolkitArguments;
};

CommandLine parseCommandLine(int argc, char** argv);

// What --help prints.
std::string helpText();

}  // namespace corvane::cli
