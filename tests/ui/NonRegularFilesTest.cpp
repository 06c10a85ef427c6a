// A data or help file that is a FIFO, a link to /dev/zero or a directory is a
// file that cannot be opened: the window comes up at once and the rest of the
// first activation runs as designed for that file.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "support/NonRegularFiles.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/HelpViewer.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;
using test::NonRegularKind;
using test::NonRegularKinds;

const std::string Shards =
    "Corvane - Shards version 1\r\n"
    "Alpha\r\nclient.exe\r\n1\r\n/a/\r\n[ZEM FINESHARD]\r\n"
    "Beta\r\nclient.exe\r\n1\r\n/b/\r\n[ZEM FINESHARD]\r\n";

struct NonRegularCase {
    const char* file;  // the data file that is no regular file
    const NonRegularKind* kind;
};

void PrintTo(const NonRegularCase& c, std::ostream* out) {
    *out << c.file << " as " << c.kind->name;
}

class NonRegularDataFile : public test::UiTest, public testing::WithParamInterface<NonRegularCase> {
protected:
    NonRegularDataFile() {
        // Every other file holds a working setting: two shards, Italian, and
        // Beta started last with close-after-start.
        dir.write("Shards.zem", Shards);
        dir.write("CV10.cfg", test::configBytes("/uo/", '\0', 1));
        dir.write("CV10.cur", test::currentBytes("Beta", '\x01'));
        ::unlink(dir.file(GetParam().file).c_str());
        GetParam().kind->make(dir.file(GetParam().file));
    }

    // Shows the window, answering the modal windows of its activation with
    // `script`; returns how many opened and checks that it took under a second.
    int start(TForm01& window, test::ModalScript script = {}) {
        script.then(test::unexpectedModal);
        const auto started = std::chrono::steady_clock::now();
        const int opened = script.run([&window] { test::showAndActivate(&window); });
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        return opened;
    }
};

TEST_P(NonRegularDataFile, CountsAsAFileThatCannotBeOpened) {
    const std::string file = GetParam().file;
    TForm01 window;
    test::ModalScript script;
    if (file == "CV10.cfg") {
        // No configuration: the first run asks for the language, then for
        // the configuration, both left without a choice here.
        script.then([](QWidget* dialog) { dialog->close(); }).then([](QWidget* dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }
    EXPECT_EQ(start(window, script), file == "CV10.cfg" ? 2 : 0);
    ASSERT_TRUE(window.isVisible());

    const std::vector<std::string> names = child<ShardChooser>(&window, "CBShardNames")->names();
    const std::vector<std::string> expected = file == "Shards.zem"
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Alpha", "Beta"};
    EXPECT_EQ(names, expected);
    // The language of the configuration is applied and the caption set,
    // unless the configuration is no regular file.
    EXPECT_EQ(window.windowTitle(), file == "CV10.cfg" ? "Form01" : "Corvane 1.2");
    EXPECT_EQ(child<QPushButton>(&window, "BBAddShard")->text(),
              file == "CV10.cfg" ? "Add a Shard" : "Nuovo Shard");
    EXPECT_EQ(child<QCheckBox>(&window, "CBCloseOnStart")->isChecked(), file != "CV10.cur");

    // Closing saves the current state, which a CV10.cur that is no regular
    // file skips silently: the window closes and that file stays what it was.
    window.close();
    EXPECT_FALSE(window.isVisible());
    struct stat after {};
    ASSERT_EQ(::lstat(dir.file(file).c_str(), &after), 0);
    EXPECT_FALSE(S_ISREG(after.st_mode));
}

std::vector<NonRegularCase> allCases() {
    std::vector<NonRegularCase> cases;
    for (const char* file : {"Shards.zem", "CV10.cfg", "CV10.cur"}) {
        for (const NonRegularKind& kind : NonRegularKinds) {
            cases.push_back({file, &kind});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFileAndKind, NonRegularDataFile, testing::ValuesIn(allCases()),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name.erase(name.find('.'), 1);
                             return name + "As" + info.param.kind->name;
                         });

class NonRegularHelpFile : public test::UiTest,
                           public testing::WithParamInterface<const NonRegularKind*> {};

TEST_P(NonRegularHelpFile, ShowsNoText) {
    state.BaseDir = dir.path() + "/";
    GetParam()->make(dir.file("ithelp.txt"));
    const auto started = std::chrono::steady_clock::now();
    TForm07 viewer;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_TRUE(child<QPlainTextEdit>(&viewer, "Memo1")->document()->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularHelpFile,
                         testing::Values(&NonRegularKinds[0], &NonRegularKinds[1],
                                         &NonRegularKinds[2]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace corvane
