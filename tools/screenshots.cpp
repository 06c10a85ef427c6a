// Renders the main window, the about box and the help viewer offscreen, in
// English and in Italian, into PNG files:
//   screenshots HELP_TEXT_DIRECTORY OUTPUT_DIRECTORY
// The program runs in a fresh temporary directory holding a sample shard list,
// a configuration and the help texts, as a player's data directory would.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/Corvane00.h"
#include "platform/Os.h"
#include "ui/Application.h"
#include "ui/Corvane01.h"
#include "ui/widgets/ShardChooser.h"

namespace {

using corvane::Form00;

const char SampleShards[] =
    "Corvane - Shards version 1\r\n"
    "Britain Nights\r\nclient.exe\r\n1\r\n/home/player/shards/britain/\r\n[ZEM FINESHARD]\r\n"
    "Moonglow\r\nmoonglow.exe\r\n0\r\n/home/player/shards/moonglow/\r\n"
    "/home/player/shards/moonglow/map0.mul\r\n[ZEM FINESHARD]\r\n";

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The data directory of a player who has set up Corvane in English.
bool prepareDataDirectory(const QDir& data, const QDir& helpTexts) {
    corvane::ConfigRecord config{};
    config.UODir = "/home/player/uo/";
    config.Language = 0;
    const QByteArray configBytes(reinterpret_cast<const char*>(&config), sizeof config);
    for (const char* help : {"enhelp.txt", "ithelp.txt"}) {
        if (!QFile::copy(helpTexts.filePath(QLatin1String(help)),
                         data.filePath(QLatin1String(help)))) {
            return false;
        }
    }
    return writeFile(data.filePath(QStringLiteral("Shards.zem")), SampleShards) &&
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
    QDir out(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir data;
    if (!out.mkpath(QStringLiteral(".")) || !data.isValid() ||
        !prepareDataDirectory(QDir(data.path()), helpTexts) ||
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
        form01.findChild<corvane::ShardChooser*>(QStringLiteral("CBShardNames"))->selectIndex(0);
        settle();
        const auto file = [&out, &language](const char* window) {
            return out.filePath(QStringLiteral("%1-%2.png").arg(window, language.suffix));
        };
        const bool saved = form01.grab().save(file("main")) &&
                           grabDialog([&] { form01.About1Click(); }, file("about")) &&
                           grabDialog([&] { form01.Help2Click(); }, file("help"));
        if (!saved) {
            std::fprintf(stderr, "cannot write the pictures into %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("Screenshots written to %s\n", qPrintable(out.absolutePath()));
    return 0;
}
