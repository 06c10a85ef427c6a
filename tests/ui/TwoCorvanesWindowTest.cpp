// The window's Start beside a "corvane --start" of another shard, a real
// process started 0 to 20 ms before the click (the window's Start needs a
// moment less to reach the store than a new process): whichever takes the game
// directory's store first, the restore afterwards gives the game back
// exactly. And the window's Start and Restore while another Corvane holds
// the store do nothing and say so.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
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
#include "support/ProgramRun.h"
#include "support/RunningProgram.h"
#include "support/SettingsBytes.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/SingleWindow.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::child;

// Pits the window's Start, Restore and Verify against a second Corvane process or a lock-holding
// helper on the same game directory. The fixture writes the shard list, the configuration and the
// game into a shared test directory, shows the window and chooses shard A. One test races a
// command-line start of shard B against the click, then restores and compares listings of the game
// from before and after. The other has the helper take the store's lock first, expects a refusal
// from each action, then kills the helper and expects Start to go through.
class TwoCorvanesWindow : public test::UiTest {
protected:
    // The window member is already constructed when this body runs, so the files have to be in
    // place before it is shown, not before it is built. Choosing A comes last because the chooser
    // must already list it.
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
        // The same data directory as the window's, so both programs meet in one store.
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

// The window open beside the command line's imports: what --import adds
// shows in the chooser when the window is told, and no save of the window
// drops it, told or not.
class WindowBesideImports : public test::UiTest {
protected:
    WindowBesideImports() {
        ShardRegistry shards;
        shards.append({"A", "client", true, dir.file("a/"), {}});
        shards.append({"B", "client", true, dir.file("b/"), {}});
        saveShardList(dir.file("Shards.zem"), shards);
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        dir.makeDirectory("game");
        dir.makeDirectory("archive");
        dir.write("archive/client", "the client");
        const test::ProgramResult zipped = test::runProgram(
            "/usr/bin/zip", {"-q", dir.file("c.zip"), "client"}, {}, dir.file("archive"));
        EXPECT_EQ(zipped.exitStatus, 0) << zipped.err;
        test::showAndActivate(&window);
    }

    void importC() const {
        const test::ProgramResult imported =
            test::runProgram(CORVANE_PROGRAM,
                             {"--data-dir", dir.path(), "--import", dir.file("c.zip"), "--name",
                              "C", "--executable", "client"},
                             {{"HOME", dir.path()}, {"PATH", "/usr/bin:/bin"}}, dir.path());
        ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    }
    std::vector<std::string> namesInTheFile() const {
        ShardRegistry shards;
        loadShardList(dir.file("Shards.zem"), shards);
        std::vector<std::string> names;
        for (const ShardType& shard : shards) {
            names.push_back(shard.Name);
        }
        return names;
    }
    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    // Gives the shard in the editor another name and presses OK.
    static void renameAndAccept(QWidget* editor, const QString& name) {
        QLineEdit* field = child<QLineEdit>(editor, "EShardName");
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::mouseClick(child<QPushButton>(editor, "BBOk"), Qt::LeftButton);
    }

    TForm01 window;
};

TEST_F(WindowBesideImports, AShardImportedMeanwhileShowsAtOnceWhenTheWindowIsTold) {
    SingleWindow single(dir.path());
    single.serve([] {}, [this] { window.takeInShardListSoon(); });
    test::pickItem(chooser(), chooser()->findText(QStringLiteral("B")));
    importC();
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser()->findText(QStringLiteral("C")) >= 0; }));
    EXPECT_EQ(chooser()->selectedName(), "B");  // the chosen shard stays chosen

    QTest::mouseClick(child<QPushButton>(&window, "BBDeleteShard"), Qt::LeftButton);
    EXPECT_EQ(namesInTheFile(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(chooser()->names(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(WindowBesideImports, UntoldTheWindowStillTakesTheImportInBeforeItsOwnChange) {
    importC();
    EXPECT_EQ(chooser()->findText(QStringLiteral("C")), -1);
    test::ModalScript script;
    script.then([this](QWidget* editor) {
        QTest::keyClicks(child<QLineEdit>(editor, "EShardName"), QStringLiteral("D"));
        QTest::keyClicks(child<QLineEdit>(editor, "EDir"), QString::fromStdString(dir.file("d")));
        QTest::mouseClick(child<QPushButton>(editor, "BBOk"), Qt::LeftButton);
    });
    script.then(test::unexpectedModal);
    ASSERT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBAddShard"), Qt::LeftButton);
    }),
              1);
    EXPECT_EQ(namesInTheFile(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(chooser()->names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(chooser()->selectedName(), "D");
}

// Word of an import that comes while the editor is open waits for it to
// close: the edit then applies to the list with the import in it.
TEST_F(WindowBesideImports, WordThatComesDuringADialogWaitsForItsEnd) {
    SingleWindow single(dir.path());
    single.serve([] {}, [this] { window.takeInShardListSoon(); });
    test::pickItem(chooser(), chooser()->findText(QStringLiteral("A")));
    test::ModalScript script;
    script.then([this](QWidget* editor) {
        importC();
        QTest::qWait(400);  // the word comes, and is kept for later
        EXPECT_EQ(chooser()->findText(QStringLiteral("C")), -1);
        renameAndAccept(editor, QStringLiteral("A2"));
    });
    script.then(test::unexpectedModal);
    ASSERT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBEditShard"), Qt::LeftButton);
    }),
              1);
    EXPECT_EQ(namesInTheFile(), (std::vector<std::string>{"A2", "B", "C"}));
    EXPECT_EQ(chooser()->names(), (std::vector<std::string>{"A2", "B", "C"}));
}

// A shard that another Corvane removed while the editor was open over it
// comes back as edited, after the list as it is now.
TEST_F(WindowBesideImports, AnEditOfAShardRemovedMeanwhileMakesItAnew) {
    test::pickItem(chooser(), chooser()->findText(QStringLiteral("A")));
    test::ModalScript script;
    script.then([this](QWidget* editor) {
        ShardRegistry others;
        others.append({"B", "client", true, dir.file("b/"), {}});
        saveShardList(dir.file("Shards.zem"), others);
        renameAndAccept(editor, QStringLiteral("A2"));
    });
    script.then(test::unexpectedModal);
    ASSERT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBEditShard"), Qt::LeftButton);
    }),
              1);
    EXPECT_EQ(namesInTheFile(), (std::vector<std::string>{"B", "A2"}));
    EXPECT_EQ(chooser()->names(), (std::vector<std::string>{"A2", "B"}));
    EXPECT_EQ(chooser()->selectedName(), "A2");
}

}  // namespace
}  // namespace corvane
