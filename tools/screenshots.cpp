// Renders every window, offscreen unless QT_QPA_PLATFORM names another
// platform, in English and in Italian, into PNG files:
//   screenshots HELP_TEXT_DIRECTORY OUTPUT_DIRECTORY
// The program runs in a fresh data directory holding a sample shard list,
// shard directories with files, a configuration and the help texts, as a
// player's data directory would. The directory has a fixed path, which the
// picker and the editor show, so that the same program draws the same
// pictures; a lock file keeps two runs out of each other's way. On Windows
// the paths are a Windows player's (run it in a Wine prefix of its own).
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/LaunchSequence.h"
#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "ui/Application.h"
#include "ui/DirectoryPicker.h"
#include "ui/LanguageChooser.h"
#include "ui/LocalText.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/ProgressBox.h"
#include "ui/ShardEditor.h"
#include "ui/ShardOptionsDialog.h"
#include "ui/SubscriptionDialog.h"
#include "ui/SyncBoxes.h"
#include "ui/VerifyBoxes.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/ShardChooser.h"
#include "update/UpdateMessages.h"

namespace {

using corvane::Form00;

// The fixed places: the data directory and the game directory.
#ifdef _WIN32
const char* const DataPath = "C:/Corvane";
const char* const GamePath = "C:\\UO\\";
#else
const char* const DataPath = "/tmp/corvane-screenshots";
const char* const GamePath = "/home/player/uo/";
#endif

// `path` with the system's directory separators, as a player's files hold it.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The sample shards' directories and files, below the data directory.
const char* const BritainFiles[] = {"client.exe", "map0.mul", "statics0.mul", "verdata.mul"};
const char* const MoonglowFiles[] = {"moonglow.exe", "map0.mul", "multi.mul"};

QByteArray shardBlock(const QString& name, const QString& exe, bool allFiles, const QString& dir,
                      const QStringList& files) {
    QStringList lines{name, exe, allFiles ? "1" : "0", dir};
    lines << files << QStringLiteral("[ZEM FINESHARD]");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A directory `name` below `data` holding empty files of these names.
template <std::size_t N>
bool makeShardDirectory(const QDir& data, const QString& name, const char* const (&files)[N]) {
    if (!data.mkpath(name)) {
        return false;
    }
    for (const char* file : files) {
        if (!writeFile(data.filePath(name + QLatin1Char('/') + QLatin1String(file)), {})) {
            return false;
        }
    }
    return true;
}

// The data directory of a player who has set up Corvane in English.
bool prepareDataDirectory(const QDir& data, const QDir& helpTexts) {
    corvane::ConfigRecord config{};
    config.UODir = GamePath;
    config.Language = 0;
    const QByteArray configBytes(reinterpret_cast<const char*>(&config), sizeof config);
    for (const char* help : {"enhelp.txt", "ithelp.txt"}) {
        if (!QFile::copy(helpTexts.filePath(QLatin1String(help)),
                         data.filePath(QLatin1String(help)))) {
            return false;
        }
    }
    const QString moonglow = native(data.filePath(QStringLiteral("shards/moonglow")));
    const QString separator = native(QStringLiteral("/"));
    const QByteArray shards =
        "Corvane - Shards version 1\r\n" +
        shardBlock(QStringLiteral("Britain Nights"), QStringLiteral("client.exe"), true,
                   native(data.filePath(QStringLiteral("shards/britain/"))), {}) +
        shardBlock(QStringLiteral("Moonglow"), QStringLiteral("moonglow.exe"), false,
                   moonglow + separator,
                   {moonglow + separator + QStringLiteral("map0.mul"),
                    moonglow + separator + QStringLiteral("multi.mul")});
    return makeShardDirectory(data, QStringLiteral("shards/britain"), BritainFiles) &&
           makeShardDirectory(data, QStringLiteral("shards/moonglow"), MoonglowFiles) &&
           writeFile(data.filePath(QStringLiteral("Shards.zem")), shards) &&
           writeFile(data.filePath(QStringLiteral("CV10.cfg")), configBytes);
}

void settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// Runs `open`, which shows a modal dialog; once the dialog has shown and run
// its activation steps, saves its picture and closes it.
bool grabDialog(const std::function<void()>& open, const QString& file) {
    bool saved = false;
    int ticksShown = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible() || ++ticksShown < 3) {
            return;
        }
        saved = dialog->grab().save(file);
        dialog->close();
    });
    poll.start();
    open();
    return saved;
}

// The picker as the configuration dialog's Browse (directory only) or as
// the shard editor opens it for a hand-made list of files.
void openPicker(const QDir& data, bool directoryOnly) {
    corvane::SetupType& setup = Form00->Setup;
    setup.PickDirOnly = directoryOnly;
    setup.PickAllFiles = directoryOnly;
    const QString moonglow = native(data.filePath(QStringLiteral("shards/moonglow")));
    setup.PickDir = moonglow.toStdString();
    setup.PickFiles = {native(moonglow + QStringLiteral("/map0.mul")).toStdString(),
                       native(moonglow + QStringLiteral("/multi.mul")).toStdString()};
    corvane::TForm03 picker;
    picker.exec();
}

// Moonglow's server, whose key signs its updates.
const char* const MoonglowServer = "https://updates.moonglow.example/manifest.json";

// The hand-picked shard as Edit opens it, subscribed to its server.
void editMoonglow() {
    corvane::SetupType& setup = Form00->Setup;
    const corvane::ShardType* shard = Form00->Shards.FindShard("Moonglow");
    corvane::CopyShardFields(*shard, setup.EditShard);
    setup.EditShard.Files = shard->Files;
    setup.TakenNames.clear();
    setup.EditOptions = {};
    setup.EditOptions.updateUrl = MoonglowServer;
    setup.EditOptions.updateKey = "RWTAEyzFYPRyyrIRzmzvxRHNQ40VfOoExLZAc9BK4dFDQNLIQnbJzaGE";
    setup.EditOptions.updateDownloads = 4;
}

// The shard editor as Edit opens it for the hand-picked shard.
void openEditor() {
    editMoonglow();
    corvane::TForm05 editor;
    editor.exec();
}

// The dialog of the editor's Updates... button for that shard.
void openSubscription() {
    editMoonglow();
    corvane::SubscriptionDialog dialog(
        corvane::acceptedVersionLine(Form00->BaseDir, Form00->Setup.EditShard.Dir));
    dialog.exec();
}

// The options dialog as the shard editor opens it for a shard whose client
// takes the server's address, in a game directory and (on Linux) a Wine
// prefix of its own.
void openOptions() {
    corvane::ShardOptions& options = Form00->Setup.EditOptions;
    options = {};
    options.arguments = {"-ip", "play.moonglow.example", "--port=2593"};
#ifdef _WIN32
    options.gameDir = "C:\\UO Moonglow\\";
#else
    options.gameDir = "/home/player/uo-moonglow/";
    options.winePrefix = "/home/player/.wine-moonglow";
    options.wrapper = {"gamemoderun"};
#endif
    options.environment = {"WINEDEBUG=-all"};
    corvane::ShardOptionsDialog dialog;
    dialog.exec();
}

// Runs `show` while the configured game directory is a fresh one below
// `data` holding the game's own map, into which Moonglow was started; the
// configured game directory is put back after. Each language's picture
// starts from the same untouched game directory and no kept originals, so
// that both count the same files.
void withMoonglowStarted(const QDir& data, const std::function<void(const QString& game)>& show) {
    corvane::ConfigRecord& config = Form00->Config;
    const std::string configured = config.UODir.str();
    const QString game = native(data.filePath(QStringLiteral("game/")));
    config.UODir = game.toStdString();
    corvane::ShardType moonglow = *Form00->Shards.FindShard("Moonglow");
    QDir(game).removeRecursively();
    QDir(data.filePath(QStringLiteral("Originals"))).removeRecursively();
    if (data.mkpath(game) && writeFile(game + QStringLiteral("map0.mul"), "the game's map") &&
        corvane::copyShardFiles(*Form00, moonglow, Form00->Config.UODir.text(), false, {})
            .allCopied()) {
        show(game);
    }
    config.UODir = configured;
}

// File > Restore game files: its confirmation.
void openRestoreConfirmation(corvane::TForm01& form01, const QDir& data) {
    withMoonglowStarted(data, [&form01](const QString&) { form01.RestoreGameFiles1Click(); });
}

// File > Verify the game files of this shard, for Moonglow after its map was
// damaged and its multi removed: the report.
void openVerifyReport(corvane::TForm01& form01, const QDir& data) {
    withMoonglowStarted(data, [&form01](const QString& game) {
        const corvane::ShardType& moonglow = *Form00->Shards.FindShard("Moonglow");
        if (writeFile(game + QStringLiteral("map0.mul"), "damaged") &&
            QFile::remove(game + QStringLiteral("multi.mul"))) {
            const corvane::VerifyReport report =
                corvane::verifyShardFiles(*Form00, moonglow, Form00->Config.UODir.text(), {});
            corvane::askToRepair(report, moonglow.Name, Form00->ownTexts(), &form01);
        }
    });
}

// A progress box at 40 %, saying `text` of `argument`, until the screenshot
// closes it: File > Import a shard from an archive... while the archive is
// unpacked, a shard's update while its files are downloaded.
void showProgress(corvane::TForm01& form01, corvane::OwnText text, const std::string& argument,
                  const char* objectName) {
    const corvane::OwnTextSet& texts = Form00->ownTexts();
    corvane::ProgressBox box(corvane::toQString(corvane::formatText(texts[text], {argument})),
                             corvane::toQString(texts[corvane::OwnText::ConfirmCancel]), objectName,
                             &form01);
    while (box.step(400, 1000)) {
    }
}

// What File > Update this shard from its server says of an update.
void showUpdated() {
    corvane::update::SyncResult result;
    result.updated = true;
    result.version = 12;
    result.filesDownloaded = 3;
    result.bytesDownloaded = 48'000'000;
    corvane::showMessage(corvane::toQString(
        corvane::update::syncResultMessage(result, "Moonglow", Form00->ownTexts())));
}

// What a Start says when the shard's server cannot be reached.
void showUpdateFailed() {
    using corvane::update::SyncProblem;
    const SyncProblem problem(SyncProblem::Kind::Unreachable,
                              {.url = MoonglowServer, .detail = "Connection timed out"});
    corvane::showMessage(corvane::toQString(
        corvane::updateFailedText(problem, "Moonglow", true, Form00->ownTexts())));
}

// The box that shows while another Corvane holds the game directory's
// store, until the screenshot closes it.
void showLockWait(corvane::TForm01& form01) {
    while (form01.waiting(corvane::LockedThing::GameDirectory, GamePath,
                          std::chrono::milliseconds(1000))) {
    }
    form01.waitEnded();
}

// The main window while Start copies the second of three files.
bool grabMainWindow(corvane::TForm01& form01, const QString& file) {
    auto* gauge = form01.findChild<corvane::Gauge*>(QStringLiteral("GFileFatti"));
    gauge->setMaximum(3);
    gauge->setPosition(1);
    gauge->show();
    settle();
    const bool saved = form01.grab().save(file);
    gauge->hide();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    corvane::CorvaneApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HELP_TEXT_DIRECTORY OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir helpTexts(QString::fromLocal8Bit(argv[1]));
    // Made absolute now: the program moves into its data directory below.
    QDir out(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    const QString dataPath = QString::fromLatin1(DataPath);
    QLockFile lock(dataPath + QStringLiteral(".lock"));
    QDir data(dataPath);
    if (!lock.lock() || !data.removeRecursively() || !data.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the data directory %s\n", qPrintable(dataPath));
        return 1;
    }
    const auto removeData = qScopeGuard([&data] { data.removeRecursively(); });
    if (!out.mkpath(QStringLiteral(".")) || !prepareDataDirectory(data, helpTexts) ||
        !corvane::os::setCurrentDirectory(data.path().toStdString())) {
        std::fprintf(stderr, "cannot prepare the data or output directory\n");
        return 1;
    }

    corvane::TForm01 form01;
    corvane::TForm00 form00;
    form01.show();
    settle();

    const struct {
        const char* suffix;
        void (corvane::TForm00::*apply)();
    } languages[] = {{"en", &corvane::TForm00::BBApplicaLinguaBaseClick},
                     {"it", &corvane::TForm00::BBApplicaLinguaItalianaClick}};
    for (const auto& language : languages) {
        (form00.*language.apply)();
        form01.BBCaricaLinguaClick();
        // As if the player had picked the first shard.
        form01.findChild<corvane::ShardChooser*>(QStringLiteral("CBShardNames"))->selectIndex(0);
        form01.CBShardNamesChange();
        settle();
        const auto file = [&out, &language](const char* window) {
            return out.filePath(QStringLiteral("%1-%2.png").arg(window, language.suffix));
        };
        const struct {
            const char* window;
            std::function<void()> open;
        } dialogs[] = {
            {"config", [&] { form01.Configuration1Click(); }},
            {"picker-directory", [&] { openPicker(data, true); }},
            {"picker-files", [&] { openPicker(data, false); }},
            {"editor", [] { openEditor(); }},
            {"subscription", [] { openSubscription(); }},
            {"options", [] { openOptions(); }},
            {"language", [] { corvane::TForm06().exec(); }},
            {"message",
             [] { corvane::showMessage(corvane::uiText(corvane::Text::GameDirMissing)); }},
            {"about", [&] { form01.About1Click(); }},
            {"help", [&] { form01.Help2Click(); }},
            {"restore", [&] { openRestoreConfirmation(form01, data); }},
            {"verify", [&] { openVerifyReport(form01, data); }},
            {"import",
             [&] {
                 showProgress(form01, corvane::OwnText::ImportProgress, "moonglow-2.7z",
                              "ImportProgress");
             }},
            {"sync",
             [&] {
                 showProgress(form01, corvane::OwnText::SyncDownloading, "Moonglow",
                              "SyncProgress");
             }},
            {"sync-done", [] { showUpdated(); }},
            {"sync-failed", [] { showUpdateFailed(); }},
            {"wait", [&] { showLockWait(form01); }},
        };
        bool saved = grabMainWindow(form01, file("main"));
        for (const auto& dialog : dialogs) {
            saved = saved && grabDialog(dialog.open, file(dialog.window));
        }
        if (!saved) {
            std::fprintf(stderr, "cannot write the pictures into %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("Screenshots written to %s\n", qPrintable(out.absolutePath()));
    return 0;
}
