// One window per data directory: a second start of the window program on
// the same directory, a real process, brings the open window forward and
// ends; the command line's modes still run beside the window.
#include <QTest>
#include <QWidget>
#include <chrono>

#include "support/RunningProgram.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/SingleWindow.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

class SingleWindowTest : public test::UiTest {
protected:
    SingleWindowTest() { skipFirstRun(); }

    // The window program on this test's data directory.
    std::unique_ptr<test::RunningProgram> windowProgram() const {
        return std::make_unique<test::RunningProgram>(
            CORVANE_WINDOW_PROGRAM, std::vector<std::string>{"--data-dir", dir.path()}, dir.path(),
            std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"}});
    }

    // Lets this process's message loop run until `program` ends; its status.
    static std::optional<int> waitServing(test::RunningProgram& program) {
        return QTest::qWaitFor([&] { return program.wait(0ms).has_value(); }, 20'000)
                   ? program.wait(0ms)
                   : std::nullopt;
    }
};

TEST_F(SingleWindowTest, ASecondStartBringsTheOpenWindowForwardAndEnds) {
    TForm01 window;
    SingleWindow single(dir.path());
    ASSERT_EQ(single.role(), SingleWindow::Role::First);
    single.serve([&window] { bringForward(&window); }, [] {});
    test::showAndActivate(&window);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    auto second = windowProgram();
    EXPECT_EQ(waitServing(*second), 0) << second->errors();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000));
}

TEST_F(SingleWindowTest, TheCommandLineStillRunsBesideTheWindow) {
    SingleWindow single(dir.path());
    single.serve([] {}, [] {});
    dir.write("Shards.zem",
              "Corvane - Shards version 1\r\nAlpha\r\nc\r\n0\r\n\r\n[ZEM FINESHARD]\r\n");
    test::RunningProgram list(CORVANE_PROGRAM, {"--data-dir", dir.path(), "--list"});
    EXPECT_EQ(waitServing(list), 0) << list.errors();
    EXPECT_EQ(list.output(), "Alpha\n");
}

// Two windows started at once leave one; once it is killed, the directory
// is free at once, and two more started at once leave one again.
TEST_F(SingleWindowTest, TwoStartsAtOnceLeaveOneWindowAndAKilledOneLeavesTheDirectoryFree) {
    for (int round = 0; round < 2; ++round) {
        auto first = windowProgram();
        auto second = windowProgram();
        const auto ended = [&] {
            return first->wait(0ms).has_value() || second->wait(0ms).has_value();
        };
        ASSERT_TRUE(QTest::qWaitFor(ended, 20'000)) << "round " << round;
        test::RunningProgram& gone = first->wait(0ms) ? *first : *second;
        test::RunningProgram& left = first->wait(0ms) ? *second : *first;
        EXPECT_EQ(gone.wait(0ms), 0) << gone.errors();
        EXPECT_FALSE(left.wait(500ms).has_value()) << left.errors();
        left.kill();
    }
}

// Another holds the directory's window lock but answers nothing (a window
// on another computer): this start does not open a second window.
TEST_F(SingleWindowTest, AHolderThatDoesNotAnswerIsReported) {
    test::RunningProgram holder(CORVANE_HOLD_FILE,
                                {"lock", dir.file(WindowLockName), dir.file("held")});
    ASSERT_TRUE(test::waitForFile(dir.file("held"))) << holder.errors();
    EXPECT_EQ(SingleWindow(dir.path()).role(), SingleWindow::Role::Unanswered);
}

}  // namespace
}  // namespace corvane
