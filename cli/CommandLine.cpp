/*
 * Turns the argument vector into one CommandLine, or into one that carries an error text.
 * parseCommandLine reads the arguments from left to right, looks each name up in the option table
 * and files its value in a map under the option's long name; names the table lacks are tried
 * against the toolkit's lists. It then checks which options may stand together and copies the
 * map's entries into the fields of the chosen mode. The order counts: an unreadable argument is
 * reported even beside --help, and the copying relies on at most one mode being left.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::cli {

namespace {

// The program's options: the name after "--", the letter after "-" (or
// none), whether a value follows, whether a second one does (--export
// NAME ARCHIVE, --unset-option NAME KEY) and whether items follow it
// (--set-option NAME KEY=VALUE...).
struct Option {
    // Written without dashes. It is also the key under which the parser files the value, so the
    // isSet calls further down must spell it the same way.
    std::string_view name;
    // 0 equals no character of an argument, so an option with 0 here can be given by its long name
    // alone.
    char letter;
    bool takesValue;
    // The parser reads the second value, and likewise the items, after the first one, so a row
    // that sets this or takesItems sets takesValue too.
    bool takesTwo = false;
    bool takesItems = false;
};

// A new mode needs more than a row here: parseCommandLine must also count it in modes, name it in
// the message about one at a time and give it a branch at the end. With the row alone the option
// would be accepted and the mode would stay Window.
constexpr Option Options[] = {
    {"help", 'h', false},
    {"version", 'v', false},
    {"data-dir", 0, true},
    {"list", 0, false},
    {"start", 0, true},
    {"no-wait", 0, false},
    {"create-shortcut", 0, true},
    {"restore", 0, false},
    {"game-dir", 0, true},
    {"verify", 0, true},
    {"repair", 0, false},
    {"import", 0, true},
    {"name", 0, true},
    {"executable", 0, true},
    {"update", 0, false},
    {"export", 0, true, true},
    {"options", 0, true},
    {"set-option", 0, true, false, true},
    {"unset-option", 0, true, true},
    {"publish", 0, true, true},
    {"valid-days", 0, true},
    {"sync", 0, true},
    {"subscribe", 0, true, true},
    {"key", 0, true},
    {"offline", 0, false},
};

// With --publish, --version names the version published instead of asking
// for the program's.
constexpr Option PublishedVersion = {"version", 'v', true};

// The second value of an option that takes two, kept under its own key.
constexpr std::string_view SecondValue = "second value";

// The window toolkit's own options (Qt's), taken with one dash or two.
constexpr std::string_view ToolkitOptionsWithValue[] = {
    "style",   "stylesheet",      "platform",      "platformpluginpath", "platformtheme",
    "plugin",  "qwindowgeometry", "qwindowicon",   "qwindowtitle",       "session",
    "display", "geometry",        "qmljsdebugger",
};
// "sync" is a program option as well. "--sync" finds the program's row first, while "-sync" has
// one dash and more than one letter, matches no row and so ends up here.
constexpr std::string_view ToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// A template because the two toolkit lists are arrays of different lengths.
template <typename Range>
bool contains(const Range& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// An argument that starts with dashes, taken apart: its name, and its value
// when written after "=" in the same argument.
struct Named {
    // Both views point into the argument itself, so they hold as long as argv does.
    std::string_view name;
    // Null when the argument has no "=", but empty when nothing follows it: "--name=" gives the
    // empty value and does not reach for the next argument.
    std::optional<std::string_view> value;
    // Tells programOption whether to compare the long name or the letter; the toolkit lists are
    // searched without regard to it.
    bool twoDashes;
};

// Expects at least one leading dash, which the caller has checked; the bare "--" is dealt with
// before the call.
Named takeApart(std::string_view argument) {
    const bool twoDashes = argument.substr(0, 2) == "--";
    argument.remove_prefix(twoDashes ? 2 : 1);
    // The first "=" splits, so a value may hold more of them: "--name=A=B" gives the name "name"
    // and the value "A=B".
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) {
        return {argument, std::nullopt, twoDashes};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1), twoDashes};
}

// Finds the table row for an argument, or null, upon which the caller tries the toolkit's lists.
// Long names need two dashes and letters one: "-h" and "--help" match, "--h" and "-help" do not.
// The pointer leads into constants, so it stays valid.
const Option* programOption(const Named& named, bool publishing) {
    const auto matches = [&named](const Option& option) {
        return named.twoDashes ? named.name == option.name
                               : named.name.size() == 1 && named.name[0] == option.letter;
    };
    // Has to come before the table, whose own "version" row takes no value: "--version 3" would
    // otherwise leave the 3 behind as an unexpected argument. Both rows have the same name, so the
    // number is filed under "version" too.
    if (publishing && matches(PublishedVersion)) {
        return &PublishedVersion;
    }
    const Option* found = std::find_if(std::begin(Options), std::end(Options), matches);
    return found == std::end(Options) ? nullptr : found;
}

// A whole number from 1 on, as --version and --valid-days take it.
std::optional<std::uint64_t> positiveNumber(const std::string& text) {
    // With at most 19 digits the largest text is 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so stoull cannot throw for its range. The test of the first character
    // rejects 0 itself and leading zeros such as "07"; the search rejects signs, spaces and
    // trailing letters, which stoull would partly accept.
    if (text.empty() || text.size() > 19 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(text);
}

// Starts from a fresh CommandLine, so whatever was gathered up to the error, toolkit arguments
// included, is dropped. The text has no program name in front; runToolkitFreeMode adds that when
// it prints it.
CommandLine badCommandLine(std::string error) {
    CommandLine commandLine;
    commandLine.mode = Mode::BadCommandLine;
    commandLine.error = std::move(error);
    return commandLine;
}

// Used for a bare word where an option should stand, and for arguments after "--" when there is no
// --start to take them.
CommandLine unexpectedArgument(std::string_view argument) {
    return badCommandLine("unexpected argument \"" + std::string(argument) + "\".");
}

}  // namespace

// Reports the first problem it meets and stops there. When nothing is wrong and no mode option was
// given, the mode stays Window, the default of the struct.
CommandLine parseCommandLine(int argc, char** argv) {
    // The options given, each with its last value.
    std::map<std::string_view, std::string> given;
    // Filled with the arguments as written, dashes included, because the toolkit parses them again
    // itself.
    std::vector<std::string> toolkitArguments;
    std::vector<std::string> items;
    std::vector<std::string> clientArguments;
    // Looked up ahead of the loop because --version may stand before --publish, and whether it
    // takes a value must be known when it is reached. The min keeps the range valid when argc is 0
    // and there is not even a program name to skip.
    const bool publishing = std::any_of(argv + std::min(argc, 1), argv + argc, [](const char* a) {
        const std::string_view argument = a;
        return argument == "--publish" || argument.starts_with("--publish=");
    });
    // The body moves i on past the values it takes, so each round starts at an argument not yet
    // read. With "--export A a.zip --list", i goes from 1 to 2 for A and to 3 for a.zip, and the
    // next round begins at 4.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Seen only where an option could stand. Directly after an option that takes a value, "--"
        // is that value: "--start --" names a shard "--".
        if (argument == "--") {  // what follows is no option: the client's, with --start
            clientArguments.assign(argv + i + 1, argv + argc);
            break;
        }
        // Turns away bare words, the empty argument and a lone "-", so that takeApart is left with
        // a dash and something after it.
        if (argument.size() < 2 || argument[0] != '-') {
            return unexpectedArgument(argument);
        }
        const Named named = takeApart(argument);
        // The program's own options are tried before the toolkit's, which settles a name that
        // stands in both lists.
        if (const Option* option = programOption(named, publishing)) {
            std::string value;
            if (option->takesValue && named.value) {
                // The value came in the same argument, so i stays and the next argument is read as
                // an option.
                value = *named.value;
            } else if (option->takesValue && i + 1 < argc) {
                value = argv[++i];  // whatever it looks like: a name may start with "-"
            } else if (option->takesValue) {
                return badCommandLine("missing value after " + std::string(argument) + ".");
            } else if (named.value) {
                return badCommandLine("--" + std::string(option->name) + " takes no value.");
            }
            // A repeated option replaces its earlier value: "--verify A --verify B" verifies B.
            // The key is the table's name, not the text typed, so "-h" and "--help" land in the
            // same entry.
            given[option->name] = std::move(value);
            if (option->takesItems) {
                // Up to the next option: an item starts with its key, never "-".
                for (; i + 1 < argc && argv[i + 1][0] != '-'; ++i) {
                    items.emplace_back(argv[i + 1]);
                }
                // An option straight after the name ends the item loop at once, as in
                // "--set-option NAME --data-dir DIR"; that is reported here and not passed on as
                // an empty change.
                if (items.empty()) {
                    return badCommandLine("missing KEY=VALUE after " + std::string(argument) + " " +
                                          given[option->name] + ".");
                }
            }
            // By now i stands on the first value, or on the option itself when the value was
            // written after "=", so i + 1 is the second value in both forms.
            if (option->takesTwo) {
                if (i + 1 >= argc) {
                    return badCommandLine("missing value after " + std::string(argument) + " " +
                                          given[option->name] + ".");
                }
                // Taken even when it starts with a dash. The options with two values share this
                // one key, which works because the check of modes below lets just one of them
                // through.
                given[SecondValue] = argv[++i];
            }
        } else if (contains(ToolkitOptionsWithValue, named.name)) {
            // The value travels as a second argument when it was written apart: "-style NAME" adds
            // two entries, "-style=NAME" one. A missing value is no error here; the option is
            // passed on alone.
            toolkitArguments.emplace_back(argument);
            if (!named.value && i + 1 < argc) {
                toolkitArguments.emplace_back(argv[++i]);
            }
        } else if (contains(ToolkitFlags, named.name) && !named.value) {
            toolkitArguments.emplace_back(argument);
        } else {
            return badCommandLine("unknown option \"" + std::string(argument) + "\".");
        }
    }
    // Asks with count because given[...] would add the missing key, and the option would then seem
    // to have been given.
    const auto isSet = [&given](std::string_view name) { return given.count(name) != 0; };
    CommandLine commandLine;
    commandLine.toolkitArguments = std::move(toolkitArguments);
    // Comes before the checks on combinations, so "--help --list --start X" still prints the help.
    if (isSet("help")) {
        commandLine.mode = Mode::Help;
        return commandLine;
    }
    // With --publish the same key holds the number to publish, which the publish branch reads
    // below.
    if (isSet("version") && !publishing) {
        commandLine.mode = Mode::Version;
        return commandLine;
    }
    // Counts different modes, not arguments: a mode given twice is one entry of the map and counts
    // once. Options that merely go with a mode, such as --repair, are left out.
    const int modes = int(isSet("list")) + int(isSet("start")) + int(isSet("create-shortcut")) +
                      int(isSet("restore")) + int(isSet("verify")) + int(isSet("import")) +
                      int(isSet("export")) + int(isSet("options")) + int(isSet("set-option")) +
                      int(isSet("unset-option")) + int(isSet("publish")) + int(isSet("sync")) +
                      int(isSet("subscribe"));
    if (modes > 1) {
        return badCommandLine(
            "--list, --start, --create-shortcut, --restore, --verify, --import, --export, "
            "--options, --set-option, --unset-option, --publish, --sync and --subscribe go one at "
            "a time.");
    }
    // Unequal in both wrong cases: --key without --subscribe, and --subscribe without --key. The
    // one message serves both.
    if (isSet("key") != isSet("subscribe")) {
        return badCommandLine("--subscribe takes the operator's key with --key.");
    }
    // No mode at all means the window, so --offline alone passes; with a mode it must be --start.
    if (isSet("offline") && modes > 0 && !isSet("start")) {
        return badCommandLine("--offline goes with --start or the window.");
    }
    // A "--" with nothing after it leaves the list empty and is accepted in the other modes too.
    if (!clientArguments.empty() && !isSet("start")) {
        return unexpectedArgument(clientArguments.front());
    }
    if (isSet("game-dir") && !isSet("restore")) {
        return badCommandLine("--game-dir goes with --restore.");
    }
    // These two serve two modes, hence the double condition; the options checked next belong to
    // one mode each.
    for (const char* withImport : {"name", "executable"}) {
        if (isSet(withImport) && !isSet("import") && !isSet("publish")) {
            return badCommandLine("--" + std::string(withImport) +
                                  " goes with --import or --publish.");
        }
    }
    if (isSet("update") && !isSet("import")) {
        return badCommandLine("--update goes with --import.");
    }
    if (isSet("valid-days") && !isSet("publish")) {
        return badCommandLine("--valid-days goes with --publish.");
    }

    if (isSet("no-wait") && !isSet("start")) {
        return badCommandLine("--no-wait goes with --start.");
    }
    if (isSet("repair") && !isSet("verify")) {
        return badCommandLine("--repair goes with --verify.");
    }
    // Stays null when the option is absent, so that the choice of directory can tell "not given"
    // from a value and go on to its other sources.
    if (isSet("data-dir")) {
        commandLine.dataDirectory = given["data-dir"];
    }
    // At most one of these branches applies, since modes is 0 or 1 by now. With 0 none does and
    // the mode remains Window.
    if (isSet("list")) {
        commandLine.mode = Mode::List;
    } else if (isSet("start")) {
        commandLine.mode = Mode::Start;
        commandLine.shard = given["start"];
        commandLine.wait = !isSet("no-wait");
        commandLine.clientArguments = std::move(clientArguments);
    } else if (isSet("create-shortcut")) {
        commandLine.mode = Mode::CreateShortcut;
        commandLine.shard = given["create-shortcut"];
    } else if (isSet("restore")) {
        commandLine.mode = Mode::Restore;
        // Left null when absent, so the restore can tell "the configured directory" from one named
        // on the command line.
        if (isSet("game-dir")) {
            commandLine.gameDirectory = given["game-dir"];
        }
    } else if (isSet("verify")) {
        commandLine.mode = Mode::Verify;
        commandLine.shard = given["verify"];
        commandLine.repair = isSet("repair");
    } else if (isSet("import")) {
        commandLine.mode = Mode::Import;
        commandLine.archive = given["import"];
        // Indexing an option that was not given adds it with an empty text, so an absent --name or
        // --executable arrives as an empty string.
        commandLine.shard = given["name"];
        commandLine.executable = given["executable"];
        commandLine.update = isSet("update");
    } else if (isSet("export")) {
        commandLine.mode = Mode::Export;
        commandLine.shard = given["export"];
        commandLine.archive = given[SecondValue];
    } else if (isSet("options")) {
        commandLine.mode = Mode::Options;
        commandLine.shard = given["options"];
    } else if (isSet("set-option")) {
        commandLine.mode = Mode::SetOption;
        commandLine.shard = given["set-option"];
        commandLine.optionItems = std::move(items);
    } else if (isSet("unset-option")) {
        commandLine.mode = Mode::UnsetOption;
        commandLine.shard = given["unset-option"];
        // Exactly one entry, the KEY; runToolkitFreeMode takes the front of this list without
        // looking whether it is empty.
        commandLine.optionItems = {given[SecondValue]};
    } else if (isSet("publish")) {
        // A missing --version reads as the empty text, which positiveNumber refuses, so one
        // message covers a missing number and a malformed one.
        const auto version = positiveNumber(given["version"]);
        if (!version) {
            return badCommandLine(
                "--publish needs the version published, a whole number from 1 "
                "on, with --version N.");
        }
        // The default goes through the same check as a given value. The limit of 3650 also makes
        // sure that the 64-bit number fits the unsigned field it is cast to below.
        const auto days = positiveNumber(isSet("valid-days") ? given["valid-days"] : "30");
        if (!days || *days > 3650) {
            return badCommandLine("--valid-days takes a number of days from 1 to 3650.");
        }
        commandLine.mode = Mode::Publish;
        commandLine.folder = given["publish"];
        commandLine.out = given[SecondValue];
        commandLine.version = *version;
        commandLine.validDays = static_cast<unsigned>(*days);
        commandLine.shard = given["name"];
        commandLine.executable = given["executable"];
    } else if (isSet("sync")) {
        commandLine.mode = Mode::Sync;
        commandLine.shard = given["sync"];
    } else if (isSet("subscribe")) {
        commandLine.mode = Mode::Subscribe;
        commandLine.shard = given["subscribe"];
        commandLine.url = given[SecondValue];
        commandLine.key = given["key"];
    }
    // Set outside the branches because it applies to the window as well, which has no branch of
    // its own.
    commandLine.offline = isSet("offline");
    return commandLine;
}

std::string helpText() {
    // A raw string, printed with its line breaks and columns as they stand; the text must not
    // contain a closing parenthesis directly followed by a quotation mark, which would end it.
    // Nothing ties it to the code: the options, the 5 seconds of --start and the 30 days of
    // --valid-days are repeated here by hand and must be changed along with it.
    return R"(Usage: corvane [--data-dir DIR]
       corvane [--data-dir DIR] --list
       corvane [--data-dir DIR] --start NAME [--no-wait] [--offline] [-- ARGUMENT...]
       corvane [--data-dir DIR] --restore [--game-dir DIR]
       corvane [--data-dir DIR] --verify NAME [--repair]
       corvane [--data-dir DIR] --create-shortcut NAME
       corvane [--data-dir DIR] --import ARCHIVE [--name NAME] [--executable FILE]
               [--update]
       corvane [--data-dir DIR] --export NAME ARCHIVE.zip
       corvane [--data-dir DIR] --options NAME
       corvane [--data-dir DIR] --set-option NAME KEY=VALUE...
       corvane [--data-dir DIR] --unset-option NAME KEY
       corvane [--data-dir DIR] --sync NAME
       corvane [--data-dir DIR] --subscribe NAME URL --key KEY
       corvane --publish FOLDER OUT --version N [--name NAME] [--executable FILE]
               [--valid-days DAYS]
       corvane --help | --version

Corvane keeps your game shards and starts them: it copies the chosen shard's
files into the game directory and runs its client. With no option it opens its
window.

Options:
  -h, --help                Print these options and end.
  -v, --version             Print the program's version and end.
  --data-dir <DIR>          Keep the data files in DIR instead of the usual
                            place: $CORVANE_DATA_DIR, else
                            $XDG_DATA_HOME/corvane or ~/.local/share/corvane
                            (on Windows, the directory the program starts in).
  --list                    Print the shard names, one a line, in the order of
                            the window's shard chooser.
  --start <NAME>            Start the shard NAME without the window: copy its
                            files, wait 5 seconds and launch its client.
                            Arguments after "--" go to the client too, after
                            the shard's own, for this start.
  --no-wait                 With --start: launch right after the copy.
  --offline                 With --start, or for the window: start a
                            subscribed shard with the files it has, without
                            asking its server for an update first.
  --create-shortcut <NAME>  Write a shortcut that starts the shard NAME into
                            the user's menu (a desktop entry; on Windows, a
                            Start-menu shortcut).
  --restore                 Give the game directory back as it was before
                            Corvane's first start: put the game's original
                            files back and remove the files added.
  --game-dir <DIR>          With --restore: restore the game directory DIR (a
                            shard's own) instead of the configured one.
  --verify <NAME>           Compare the game files with the shard NAME's own,
                            byte for byte, and print one line a file that
                            differs, is missing or is no regular file, and a
                            line an original missing from Corvane's store.
  --repair                  With --verify: copy those files again. Nothing
                            is launched.
  --import <ARCHIVE>        Add a shard from an archive (zip, 7z, rar, tar.gz,
                            tar.xz): unpack it into a folder of its own in the
                            data directory and add a shard that copies that
                            folder's files. Its name and executable come from
                            the archive's description file, else from the
                            archive's name and the one program it holds.
  --name <NAME>             With --import or --publish: the shard's name.
  --executable <FILE>       With --import or --publish: the file the shard
                            runs.
  --update                  With --import: replace the files of the shard of
                            that name, which exists, with the archive's.
  --export <NAME> <ARCHIVE.zip>
                            Write the shard NAME's files and a description of
                            it into the zip ARCHIVE.zip.
  --options <NAME>          Print the shard NAME's options, one KEY=VALUE a
                            line (a list's items one a line, in order).
  --set-option <NAME> <KEY=VALUE>...
                            Set options of the shard NAME; the items of a list
                            given together replace it. The keys: argument (a
                            list: the client's arguments; %GAMEDIR% and
                            %SHARDDIR% stand for those folders), game-dir (a
                            game directory of its own), env (a list of
                            NAME=VALUE for the client), on Linux wine-prefix
                            (the Wine prefix of a Windows client) and wrapper
                            (a list: the words of a command that runs the
                            client), update-url and update-key (where the
                            shard's updates come from, and the minisign
                            public key that signs them), update-downloads
                            (the files an update downloads at once, 1 to
                            16; 6 when unset).
  --unset-option <NAME> <KEY>
                            Remove the option KEY of the shard NAME.
  --sync <NAME>             Update the shard NAME from its server: check the
                            signed manifest and download only what changed.
                            A Start of a subscribed shard does this first.
  --subscribe <NAME> <URL>  Have the shard NAME (made, with a folder of its
                            own, when there is none) take its updates from
                            the manifest at URL, signed by --key.
  --key <KEY>               With --subscribe: the operator's minisign public
                            key (the "RW..." line of its .pub file).
  --publish <FOLDER> <OUT>  For a shard's operator: write FOLDER's files into
                            OUT as a web server serves them to the players,
                            with a manifest to sign with minisign.
  --version <N>             With --publish: the version published, higher
                            than the last.
  --valid-days <DAYS>       With --publish: how long the manifest holds
                            (30 days unless given).

The window toolkit's own options, such as -style NAME or -platform NAME, go to
the window.
)";
}

}  // namespace corvane::cli
