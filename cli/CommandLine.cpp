#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "cli/DataDirectory.h"
#include "cli/DesktopEntry.h"
#include "cli/StartCommand.h"
#include "cli/TerminalProgress.h"
#include "core/StateHolder.h"
#include "platform/IoError.h"
#include "ui/Collation.h"

namespace corvane::cli {

namespace {

constexpr std::chrono::milliseconds StartDelay{5000};

// The options, described for --help.
struct Parser {
    Parser() {
        parser.setApplicationDescription(QStringLiteral(
            "Corvane keeps your game shards and starts them: it copies the chosen shard's files "
            "into the game directory and runs its client.\nWith no option it opens its window."));
        parser.addOptions({help, version, dataDir, list, start, noWait, createShortcut, restore});
    }

    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print these options and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the program's version and end.")};
    QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
#ifdef _WIN32
        QStringLiteral("Keep the data files in DIR instead of the working directory "
                       "(or %CORVANE_DATA_DIR%)."),
#else
        QStringLiteral("Keep the data files in DIR instead of the per-user data directory "
                       "($CORVANE_DATA_DIR, else $XDG_DATA_HOME/corvane or "
                       "~/.local/share/corvane)."),
#endif
        QStringLiteral("DIR")};
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("Print the shard names, one a line, in the order of "
                                           "the window's shard chooser.")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("Start the shard NAME without the window: copy its "
                                            "files, wait 5 seconds and launch its client."),
                             QStringLiteral("NAME")};
    QCommandLineOption noWait{QStringLiteral("no-wait"),
                              QStringLiteral("With --start: launch right after the copy.")};
    QCommandLineOption createShortcut{
        QStringLiteral("create-shortcut"),
        QStringLiteral("Write a desktop shortcut that starts the shard NAME into the user's "
                       "applications directory."),
        QStringLiteral("NAME")};
    QCommandLineOption restore{
        QStringLiteral("restore"),
        QStringLiteral("Give the game directory back as it was before Corvane's first start: "
                       "put the game's original files back and remove the files added.")};
};

std::string bytes(const QString& text) {
    const QByteArray local = text.toLocal8Bit();
    return std::string(local.constData(), std::size_t(local.size()));
}

CommandLine badCommandLine(const QString& error) {
    CommandLine commandLine;
    commandLine.mode = Mode::BadCommandLine;
    commandLine.error = bytes(error);
    return commandLine;
}

int listShards() {
    TForm00 state;
    if (!loadShardsHere(state, std::cerr)) {
        return CannotStart;
    }
    std::vector<QString> texts;
    texts.reserve(state.Shards.size());
    for (const ShardType& shard : state.Shards) {
        texts.push_back(QString::fromLocal8Bit(shard.Name.data(), qsizetype(shard.Name.size())));
    }
    std::string out;
    for (const std::size_t position : sortedOrder(texts, caseInsensitiveCollator())) {
        out += state.Shards[position].Name;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return Success;
}

int createShortcut(const std::string& name) {
    TForm00 state;
    if (!loadShardsHere(state, std::cerr)) {
        return CannotStart;
    }
    if (state.Shards.FindShard(name) == nullptr) {
        std::cerr << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    try {
        std::cout << "Desktop shortcut written: " << writeShortcutFor(name, state.BaseDir) << '\n';
        return Success;
    } catch (const std::invalid_argument& error) {
        std::cerr << "corvane: no shortcut for \"" << name << "\": " << error.what() << '\n';
        return CannotStart;
    } catch (const std::exception& error) {
        std::cerr << "corvane: " << error.what() << '\n';
        return 1;
    }
}

// The window toolkit's own options (Qt's -style, -platform, …): the
// application object takes them, so they are no bad options here.
bool isToolkitOption(const QString& argument, bool& takesValue) {
    static const QStringList withValue = {
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("qmljsdebugger"),
    };
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"),
                                      QStringLiteral("sync")};
    if (!argument.startsWith(QLatin1Char('-'))) {
        return false;
    }
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        name.truncate(equals);
        takesValue = false;  // the value is in the same argument
        return withValue.contains(name);
    }
    takesValue = withValue.contains(name);
    return takesValue || flags.contains(name);
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    Parser options;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        bool takesValue = false;
        if (i > 0 && isToolkitOption(argument, takesValue)) {
            i += takesValue ? 1 : 0;
            continue;
        }
        arguments << argument;
    }
    QCommandLineParser& parser = options.parser;
    if (!parser.parse(arguments)) {
        return badCommandLine(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return badCommandLine(QStringLiteral("unexpected argument \"%1\".")
                                  .arg(parser.positionalArguments().constFirst()));
    }
    CommandLine commandLine;
    if (parser.isSet(options.help)) {
        commandLine.mode = Mode::Help;
        return commandLine;
    }
    if (parser.isSet(options.version)) {
        commandLine.mode = Mode::Version;
        return commandLine;
    }
    const int modes = int(parser.isSet(options.list)) + int(parser.isSet(options.start)) +
                      int(parser.isSet(options.createShortcut)) +
                      int(parser.isSet(options.restore));
    if (modes > 1) {
        return badCommandLine(
            QStringLiteral("--list, --start, --create-shortcut and --restore go one at a time."));
    }
    if (parser.isSet(options.noWait) && !parser.isSet(options.start)) {
        return badCommandLine(QStringLiteral("--no-wait goes with --start."));
    }
    if (parser.isSet(options.dataDir)) {
        commandLine.dataDirectory = bytes(parser.value(options.dataDir));
    }
    if (parser.isSet(options.list)) {
        commandLine.mode = Mode::List;
    } else if (parser.isSet(options.start)) {
        commandLine.mode = Mode::Start;
        commandLine.shard = bytes(parser.value(options.start));
        commandLine.wait = !parser.isSet(options.noWait);
    } else if (parser.isSet(options.createShortcut)) {
        commandLine.mode = Mode::CreateShortcut;
        commandLine.shard = bytes(parser.value(options.createShortcut));
    } else if (parser.isSet(options.restore)) {
        commandLine.mode = Mode::Restore;
    }
    return commandLine;
}

std::optional<std::string> prepareDataDirectory(const CommandLine& commandLine) {
    const auto directory = chooseDataDirectory(environmentSources(
        commandLine.dataDirectory ? commandLine.dataDirectory->c_str() : nullptr));
    if (!directory) {
        return "cannot tell the data directory: HOME is not set; give --data-dir.";
    }
    if (auto problem = enterDataDirectory(*directory)) {
        return problem;
    }
    for (const std::string& failure : installMissingHelpTexts(helpTextSources())) {
        std::cerr << "corvane: " << failure << '\n';  // the program works without them
    }
    return std::nullopt;
}

int runCommandMode(const CommandLine& commandLine, int argc, char** argv) {
    switch (commandLine.mode) {
        case Mode::Window:
            break;
        case Mode::BadCommandLine:
            std::cerr << "corvane: " << commandLine.error
                      << "\nTry \"corvane --help\" for the options.\n";
            return CannotStart;
        case Mode::Help: {
            // The usage line names the program as the application object tells.
            QCoreApplication application(argc, argv);
            std::cout << Parser().parser.helpText().toLocal8Bit().constData();
            return Success;
        }
        case Mode::Version:
            std::cout << "corvane " << CORVANE_VERSION << '\n';
            return Success;
        case Mode::List:
        case Mode::Start:
        case Mode::CreateShortcut:
        case Mode::Restore:
            if (const auto problem = prepareDataDirectory(commandLine)) {
                std::cerr << "corvane: " << *problem << '\n';
                return CannotStart;
            }
            break;
    }
    switch (commandLine.mode) {
        case Mode::List:
            return listShards();
        case Mode::Start:
            return startShard(commandLine.shard,
                              commandLine.wait ? StartDelay : std::chrono::milliseconds(0),
                              terminalProgress(stderr), std::cerr);
        case Mode::CreateShortcut:
            return createShortcut(commandLine.shard);
        case Mode::Restore:
            return restoreGameFiles(std::cout, std::cerr);
        default:
            return CannotStart;
    }
}

}  // namespace corvane::cli
