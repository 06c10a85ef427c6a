// The window's Start beside a "corvane --start" of another shard, a real
// process started 0 to 20 ms before the click (the window's Start needs a
// moment less to reach the store than a new process): whichever takes the game
// directory's store first, the restore afterwards gives the game back
// exactly. And the window's Start and Restore while another Corvane holds
// the store do nothing and say so.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "core/GameStore.h"
#include "platform/Directories.h"
#include "storage/ShardListFile.h"
#include "support/OverlappingShards.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::child;

class TwoCorvanesWindow : public test::UiTest {
protected:
    TwoCorvanesWindow() {
        saveShardList(dir.file("Shards.zem"), test::writeOverlappingShards(dir));
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        test::resetGame(dir);
        test::showAndActivate(&window);
        auto* chooser = child<ShardChooser>(&window, "CBShardNames");
        chooser->selectIndex(chooser->findText(QStringLiteral("A")));
    }

    std::unique_ptr<test::RunningProgram> corvaneInBackground(
        const std::vector<std::string>& args) {
        std::vector<std::string> arguments{"--data-dir", dir.path()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return std::make_unique<test::RunningProgram>(CORVANE_PROGRAM, arguments, dir.path());
    }

    // Presses Start; the text of the message box it showed, if any.
    std::optional<QString> pressStart() {
        return test::answerMessageBox(
            [this] { QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton); });
    }

    TForm01 window;
};

TEST_F(TwoCorvanesWindow, TheWindowsStartBesideACommandLineStartLosesNoOriginal) {
    std::mt19937 random(20'261'220);
    std::uniform_int_distribution<int> offset(0, 20);
    const int trials = test::twoCorvanesTrials();
    int exact = 0;
    for (int trial = 0; trial < trials; ++trial) {
        test::resetGame(dir);
        std::filesystem::remove_all(dir.file("Originals"));
        const test::Tree before = test::listing(dir.file("game"));
        const int delay = offset(random);
        auto other = corvaneInBackground({"--start", "B", "--no-wait"});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const std::optional<QString> message = pressStart();
        EXPECT_FALSE(message.has_value()) << message->toStdString();
        window.TimerStartTimer();  // the countdown runs out: the store is let go
        EXPECT_EQ(other->wait(60s), 0) << other->errors();
        const RestoreOutcome restored = GameStore(dir.path(), dir.file("game/")).restore();
        EXPECT_TRUE(restored.leftAlone.empty()) << restored.leftAlone.front();
        const test::Tree after = test::listing(dir.file("game"));
        const auto stored = test::storedFiles(dir.path() + "/");
        EXPECT_TRUE(after == before && stored.empty())
            << delay << " ms apart:" << test::describeDifference(before, after) << " and "
            << stored.size() << " files left in the store";
        exact += after == before && stored.empty() ? 1 : 0;
    }
    std::cout << "the window's Start beside --start: the game came back exactly after " << exact
              << " of " << trials << " trials\n";
}

// While another Corvane holds the store, the window's Start, Restore and
// Verify wait in a box that says so; given up, each has done nothing. A
// Start that waits goes on the moment the store is free.
TEST_F(TwoCorvanesWindow, WhileAnotherHoldsTheStoreStartRestoreAndVerifyWaitInABoxAndCanGiveUp) {
    const std::string lockFile =
        dir.file("Originals/") + storeKey(os::canonicalDirectory(dir.file("game/"))) + ".lock";
    dir.makeDirectory("Originals");
    auto other = std::make_unique<test::RunningProgram>(
        CORVANE_HOLD_FILE, std::vector<std::string>{"lock", lockFile, dir.file("held")});
    ASSERT_TRUE(test::waitForFile(dir.file("held"))) << other->errors();
    const test::Tree before = test::listing(dir.file("game"));
    const QString waiting =
        QStringLiteral("Waiting for another Corvane, which is working on the game directory %1...")
            .arg(QString::fromStdString(dir.file("game/")));

    for (const char* action : {"BBStart", "RestoreGameFiles1", "VerifyGameFiles1"}) {
        QString text;
        test::ModalScript script;
        script.then(test::onLockWaitBox(&text));
        EXPECT_EQ(script.run([&] {
            if (std::string_view(action) == "BBStart") {
                QTest::mouseClick(child<QPushButton>(&window, action), Qt::LeftButton);
            } else {
                child<QAction>(&window, action)->trigger();
            }
        }),
                  1)
            << action;
        EXPECT_EQ(text, waiting) << action;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << action;  // no message after
    }
    EXPECT_FALSE(child<QTimer>(&window, "TimerStart")->isActive());  // no launch armed
    EXPECT_EQ(test::describeDifference(before, test::listing(dir.file("game"))), "");

    test::ModalScript script;
    script.then(test::onLockWaitBox(nullptr, [&](QWidget*) { other.reset(); }));
    EXPECT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton);
    }),
              1);
    EXPECT_TRUE(child<QTimer>(&window, "TimerStart")->isActive());
    EXPECT_NE(test::describeDifference(before, test::listing(dir.file("game"))), "");
}

}  // namespace
}  // namespace corvane
