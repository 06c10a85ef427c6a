/*
 * Drives the main window's Start button against a scratch directory and checks what gets copied,
 * what is stored and what is launched. The fixture writes the shard list and configuration to
 * disk, shows the window, then picks a shard and presses Start, which copies the files and arms a
 * countdown. Tests end that countdown by calling its handler directly instead of waiting five
 * seconds. Client scripts write a record of their run, and that record is the evidence of a
 * launch. Starts that open several boxes in turn are driven by a modal script, whose handlers run
 * while each box is still open.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/Directories.h"
#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"
#include "support/RunRecord.h"
#include "support/SettingsBytes.h"
#include "support/ShardDirectory.h"
#include "support/ui/PaintRecorder.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;

// The main window with a shard directory and a game directory.
class Launching : public test::UiTest {
protected:
    // The body runs after the members are built, so the window is constructed before the two
    // folders exist; it is not shown until open().
    Launching() {
        ::mkdir(dir.file("shard").c_str(), 0755);
        ::mkdir(dir.file("game").c_str(), 0755);
    }

    // Call this before select() and start(). The registry is a local that reaches the window only
    // through Shards.zem, so the list and the configuration must both be on disk before the window
    // is activated.
    void open(const std::vector<ShardType>& shards) {
        ShardRegistry registry;
        for (const ShardType& shard : shards) {
            registry.append(shard);
        }
        saveShardList(dir.file("Shards.zem"), registry);
        dir.write("CV10.cfg", test::configBytes(gameDir, '\0', 0));
        test::showAndActivate(&window);
    }
    void select(const char* name) {
        chooser()->selectIndex(chooser()->findText(QString::fromLatin1(name)));
    }
    // Presses Start; returns the text of the message box it showed, if any.
    std::optional<QString> start() {
        // Suits a Start that shows one message box at most. A Start pressed during a countdown
        // meets the wait box first, and those tests use a ModalScript instead.
        return test::answerMessageBox(
            [this] { QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton); });
    }
    // A shard that takes whatever its folder holds: the flag is true and the file list starts
    // empty. Shards with a hand-picked list pass false, an empty folder and full paths.
    ShardType allFiles(const char* name, const char* exe = "client.exe") {
        return {name, exe, true, dir.file("shard/"), {}};
    }
    // A client in the game directory that records its run.
    std::string installClient(const char* exe) {
        // The record goes beside the game directory, not into it: "first.sh" is recorded in
        // "first.sh.rec". The name must equal the shard's executable, since the launch command is
        // the game directory plus that name.
        test::writeRecordingProgram(dir.file("game/") + exe, dir.file(std::string(exe) + ".rec"));
        return dir.file(std::string(exe) + ".rec");
    }

    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    Gauge* gauge() { return child<Gauge>(&window, "GFileFatti"); }
    QTimer* timer() { return child<QTimer>(&window, "TimerStart"); }
    QCheckBox* closeBox() { return child<QCheckBox>(&window, "CBCloseOnStart"); }

    // Ends in a slash, so tests can append an executable name directly. The window is declared
    // last and is therefore destroyed before the other members.
    const std::string gameDir = dir.file("game/");
    TForm01 window;
};

TEST_F(Launching, StartWithNothingSelectedShowsTheMessageOnly) {
    open({allFiles("Alpha")});
    // A marker value: if Start got as far as setting the command before noticing that nothing is
    // selected, the last check would fail.
    LaunchCommand = "unchanged";
    EXPECT_EQ(start().value_or(""), "You must choose a shard first");
    EXPECT_TRUE(state.Current.LastShard.empty());
    EXPECT_FALSE(gauge()->isVisible());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(LaunchCommand, "unchanged");
}

// The shard folder mixes plain files with entries that must not be copied: a hidden one, a
// subdirectory and a pipe. The copied names must land in the in-memory shard while the list file
// on disk stays byte for byte the same.
TEST_F(Launching, StartCopiesArmsTheTimerAndKeepsTheListedNamesInMemory) {
    const std::vector<std::string> listed = test::fillMixedShardDirectory(dir);
    open({allFiles("Alpha", "uo.exe")});
    // Read after open() has written the list and before Start, so a write made by Start would show
    // as a difference.
    const std::string listFile = dir.read("Shards.zem");
    select("Alpha");
    closeBox()->setChecked(true);

    EXPECT_FALSE(start().has_value());
    EXPECT_EQ(dir.read("game/b.mul"), "new b");
    EXPECT_EQ(dir.read("game/ro.dat"), "read-only");
    for (const char* skipped : {".hidden", "sub", "deep.mul", "pipe"}) {
        EXPECT_FALSE(dir.exists(std::string("game/") + skipped)) << skipped;
    }
    EXPECT_EQ(state.Shards[0].Files, listed);
    EXPECT_EQ(dir.read("Shards.zem"), listFile);  // the new names reach it at the next save
    EXPECT_EQ(state.Current.LastShard.view(), "Alpha");
    EXPECT_TRUE(state.Current.closeOnStart());
    EXPECT_EQ(LaunchCommand, gameDir + "uo.exe");
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 5000);
    EXPECT_TRUE(gauge()->isVisible());
    // Copying into the game directory must not leave the process there; clients inherit this
    // directory.
    EXPECT_EQ(os::currentDirectory(), dir.path());
}

// The expected percentage is files / (files + 1), rounded down: 3 files give 3/4 = 75, and 10
// files give 10/11 = 90.9, shown as 90.
struct GaugeCase {
    int files;
    int percent;
};

class GaugeAfterTheCopy : public Launching, public testing::WithParamInterface<GaugeCase> {};

// The maximum is one more than the number of files, so the copy alone cannot fill the gauge, and
// it stays visible while the countdown runs.
TEST_P(GaugeAfterTheCopy, EndsOneStepShortOfFull) {
    for (int i = 0; i < GetParam().files; ++i) {
        dir.write("shard/file" + std::to_string(i), "x");
    }
    open({allFiles("Alpha")});
    select("Alpha");
    start();
    EXPECT_EQ(gauge()->maximum(), GetParam().files + 1);
    EXPECT_EQ(gauge()->percent(), GetParam().percent);
    EXPECT_TRUE(gauge()->isVisible());
}

// Zero files checks that an empty folder still leaves a maximum of 1 and not a division by zero;
// ten files tells rounding down (90) from rounding to nearest (91).
INSTANTIATE_TEST_SUITE_P(Files, GaugeAfterTheCopy,
                         testing::Values(GaugeCase{0, 0}, GaugeCase{1, 50}, GaugeCase{3, 75},
                                         GaugeCase{10, 90}),
                         [](const auto& info) { return std::to_string(info.param.files); });

// A second Start during the first one's countdown waits, in a box that
// says so, for the first client's launch on its own shard's files; then it
// copies its shard and counts down anew.
TEST_F(Launching, AStartDuringTheCountdownWaitsForTheFirstLaunchThenGoesOn) {
    ::mkdir(dir.file("other").c_str(), 0755);
    // Three files make the first gauge end at 3/4. The second shard replaces only "two", so that
    // file's content tells which copy ran last.
    for (const char* name : {"one", "two", "three"}) {
        dir.write(std::string("shard/") + name, "first");
    }
    const std::string first = installClient("first.sh");
    const std::string second = installClient("second.sh");
    open({allFiles("First", "first.sh"),
          {"Second", "second.sh", false, "", {dir.write("other/two", "second")}}});
    select("First");
    start();
    ASSERT_EQ(gauge()->percent(), 75);

    // Attached after the first copy, so the percentages it collects come from later paints only.
    test::PaintRecorder recorder(gauge());
    select("Second");
    QString waiting;
    test::ModalScript script;
    // The handler runs inside the second Start, while its wait box is open. Ending the first
    // countdown here launches the first client, which lets the wait finish and the second copy
    // begin.
    script.then(test::onLockWaitBox(&waiting, [&](QWidget*) {
        EXPECT_EQ(dir.read("game/two"), "first");  // not yet: the first still waits
        window.TimerStartTimer();                  // its countdown runs out
    }));
    EXPECT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton);
    }),
              1);
    EXPECT_EQ(waiting,
              QStringLiteral("Waiting for the client of the shard just started to be launched..."));
    EXPECT_TRUE(test::waitForRecord(first).has_value());
    EXPECT_EQ(dir.read("game/two"), "second");
    // The second copy's gauge begins at 0 % again.
    ASSERT_GE(recorder.painted.size(), 2U);
    // The second shard has one file, so its maximum is 2 and its steps are 0 and 1/2 = 50. Only
    // the last two paints are compared, as repaints of the old 75 may come before them.
    EXPECT_EQ(std::vector<int>(recorder.painted.end() - 2, recorder.painted.end()),
              (std::vector<int>{0, 50}));
    EXPECT_EQ(LaunchCommand, gameDir + "second.sh");
    EXPECT_TRUE(timer()->isActive());
    // A fresh countdown has 5000 ms; the margin of one second allows for the time spent since it
    // was armed.
    EXPECT_GT(timer()->remainingTime(), 4000);  // a countdown of its own

    window.TimerStartTimer();
    EXPECT_TRUE(test::waitForRecord(second).has_value());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(gauge()->isVisible());
}

// Start A, then Start B with a file that cannot be copied during A's
// countdown: B waits for A's launch, which with the box checked closes the
// window and so ends B's wait; unchecked, B copies and its message stays
// open over its own countdown, which launches B once.
class FailedCopyMessageLeftOpen : public Launching, public testing::WithParamInterface<bool> {};

// With the box checked, the first launch closes the window during the wait, so the script handles
// one box and the second shard is never copied. Unchecked, the failed-copy message follows as a
// second box, and the second client must start while that message is still open.
TEST_P(FailedCopyMessageLeftOpen, NeitherDelaysNorDoublesTheLaunch) {
    const bool closeAtLaunch = GetParam();
    dir.write("shard/a.mul", "first");
    const std::string first = installClient("first.sh");
    const std::string second = installClient("second.sh");
    open({allFiles("First", "first.sh"),
          {"Second",
           "second.sh",
           false,
           "",
           {dir.write("b.mul", "second"), dir.file("missing.mul")}}});
    closeBox()->setChecked(closeAtLaunch);
    select("First");
    start();

    select("Second");
    QString message;
    test::ModalScript script;
    script.then(test::onLockWaitBox(nullptr, [&](QWidget*) { window.TimerStartTimer(); }));
    // Reached only with the box unchecked. The message must not hold the launch back: command and
    // timer are already set when it appears, and running the countdown out leaves the box on
    // screen until OK is clicked.
    script.then([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        EXPECT_EQ(LaunchCommand, gameDir + "second.sh");
        EXPECT_TRUE(timer()->isActive());
        EXPECT_EQ(os::currentDirectory(), dir.path());
        window.TimerStartTimer();  // the countdown runs out with the box open
        EXPECT_TRUE(box->isVisible());
        test::clickOkOfMessageBox(nullptr).handler(box);
    });
    EXPECT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton);
    }),
              closeAtLaunch ? 1 : 2);
    EXPECT_TRUE(test::waitForRecord(first).has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window.isVisible(), !closeAtLaunch);
    // An idle timer after the message closes shows that dismissing it did not arm the same launch
    // again.
    EXPECT_FALSE(timer()->isActive());  // nothing left to launch
    if (closeAtLaunch) {
        EXPECT_FALSE(dir.exists("game/b.mul"));
        // The second Start was still waiting when the window closed, so it had not yet recorded
        // its own shard as the last one.
        EXPECT_EQ(state.Current.LastShard.view(), "First");
        EXPECT_EQ(dir.read("CV10.cur"), test::currentBytes("First", '\x01'));
        return;
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("1 of 2 files could not be copied")))
        << message.toStdString();
    EXPECT_TRUE(test::waitForRecord(second).has_value());
    EXPECT_EQ(dir.read("game/b.mul"), "second");
    EXPECT_EQ(state.Current.LastShard.view(), "Second");
}

INSTANTIATE_TEST_SUITE_P(CloseAfterStart, FailedCopyMessageLeftOpen, testing::Bool(),
                         [](const auto& info) { return info.param ? "Checked" : "Unchecked"; });

// The two moments are set apart because they govern different things: the box at Start decides the
// stored setting, the box at launch decides whether the window closes. With true then false, the
// window stays open although the stored setting says close.
struct CloseCase {
    const char* name;
    bool checkedAtStart;
    bool checkedAtLaunch;
};

class LaunchClosing : public Launching, public testing::WithParamInterface<CloseCase> {};

TEST_P(LaunchClosing, RunsTheClientAndClosesByTheBoxAtLaunch) {
    const std::string record = installClient("client.sh");
    open({allFiles("Alpha", "client.sh")});
    select("Alpha");
    closeBox()->setChecked(GetParam().checkedAtStart);
    start();
    closeBox()->setChecked(GetParam().checkedAtLaunch);
    window.TimerStartTimer();

    const auto ran = test::waitForRecord(record);
    // Must be fatal, because the record is dereferenced below.
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->directory, dir.path());  // the launcher's current directory
    EXPECT_TRUE(ran->arguments.empty());
    EXPECT_TRUE(ran->ownSession);
    EXPECT_EQ(window.isVisible(), !GetParam().checkedAtLaunch);
    EXPECT_EQ(state.Current.closeOnStart(), GetParam().checkedAtStart);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(gauge()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Box, LaunchClosing,
                         testing::Values(CloseCase{"Unchecked", false, false},
                                         CloseCase{"Checked", true, true},
                                         CloseCase{"UncheckedBeforeLaunch", true, false},
                                         CloseCase{"CheckedBeforeLaunch", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The launch comes while the shard editor is open: with the box checked the
// editor ends as cancelled, the window closes and the state is written.
TEST_F(Launching, LaunchWithADialogOpenEndsItAsCancelledAndCloses) {
    const std::string record = installClient("client.sh");
    open({allFiles("Alpha", "client.sh")});
    select("Alpha");
    closeBox()->setChecked(true);
    start();
    // Taken after Start, so the comparison covers only what the editor and the launch do to the
    // list.
    const std::string listBefore = dir.read("Shards.zem");
    test::ModalScript script;
    script.then([this](QWidget* editor) {
        // Gives the editor a name, so an Add wrongly accepted would show as a second shard.
        QTest::keyClicks(child<QLineEdit>(editor, "EShardName"), "Typed");
        window.TimerStartTimer();
    });
    EXPECT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBAddShard"), Qt::LeftButton);
    }),
              1);
    EXPECT_TRUE(test::waitForRecord(record).has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(state.Shards.size(), 1u);  // the editor's Add was cancelled
    EXPECT_EQ(dir.read("Shards.zem"), listBefore);
    EXPECT_EQ(dir.read("CV10.cur"), test::currentBytes("Alpha", '\x01'));
}

// With no executable name the launch command is just the game directory. A recording script named
// xdg-open stands in for the desktop's opener and must receive that directory as its sole
// argument.
TEST_F(Launching, EmptyExecutableNameHandsTheGameDirectoryToTheOpener) {
    ::mkdir(dir.file("bin").c_str(), 0755);
    test::writeRecordingProgram(dir.file("bin/xdg-open"), dir.file("opened.rec"));
    // Kept as a named local so that the changed search path still holds when the countdown handler
    // launches.
    const test::PathOverride path(dir.file("bin"));
    open({allFiles("Alpha", "")});
    select("Alpha");
    start();
    window.TimerStartTimer();
    const auto opened = test::waitForRecord(dir.file("opened.rec"));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->arguments, std::vector<std::string>{gameDir});
}

// The launch that a Start arms runs the client with that shard's options;
// a later Start of a shard without options arms a plain launch.
TEST_F(Launching, TheLaunchPassesTheStartedShardsOptions) {
    open({allFiles("Alpha", "alpha"), allFiles("Beta", "beta")});
    const std::string alpha = installClient("alpha");
    const std::string beta = installClient("beta");
    // The options are written with the window already open, so they take effect only if they are
    // read at Start or later.
    changeShardOptions(dir.path(), [](ShardOptionsTable& table) {
        ShardOptions options;
        // "a b" must arrive as one argument, not split at the space, and %GAMEDIR% becomes the
        // game directory without its trailing slash. The ASSERT below leaves only the lambda, not
        // the test.
        options.arguments = {"-ip", "a b", "%GAMEDIR%"};
        ASSERT_TRUE(table.set("Alpha", options));
    });
    select("Alpha");
    ASSERT_FALSE(start());
    window.TimerStartTimer();
    const auto ran = test::waitForRecord(alpha);
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->arguments, (std::vector<std::string>{"-ip", "a b", dir.file("game")}));
    // Started in the same window after Alpha, so options left over from the earlier launch would
    // show up in Beta's arguments.
    select("Beta");
    ASSERT_FALSE(start());
    window.TimerStartTimer();
    const auto plain = test::waitForRecord(beta);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->arguments.empty());
}

TEST_F(Launching, MissingExecutableIsSilent) {
    open({allFiles("Alpha", "missing.exe")});
    select("Alpha");
    start();
    // The handler runs inside the message box helper, so a box raised by the failed launch would
    // be caught and returned.
    EXPECT_FALSE(test::answerMessageBox([this] { window.TimerStartTimer(); }).has_value());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(gauge()->isVisible());
    EXPECT_TRUE(window.isVisible());
}

// A Start whose shard's folder is gone, pressed during another's countdown:
// once that launch has run, the error names the folder and nothing is
// copied or armed.
TEST_F(Launching, MissingShardDirectoryShowsTheErrorAndStops) {
    dir.write("shard/keep", "first");
    // The second shard's folder is never created, although its stored list still names a file.
    open({allFiles("Armed", "armed.exe"), {"Gone", "gone.exe", true, dir.file("gone/"), {"x"}}});
    select("Armed");
    start();  // leaves the gauge at 50 % and the timer running
    // Replaces the copy made by the first Start, so another copy of that shard would turn the
    // content back to "first".
    dir.write("game/keep", "untouched");
    select("Gone");

    QString error;
    test::ModalScript script;
    // The order matters: the wait box comes first and ends once the armed launch has run, then the
    // error box appears, which makes two boxes in all.
    script.then(test::onLockWaitBox(nullptr, [&](QWidget*) { window.TimerStartTimer(); }))
        .then(test::clickOkOfMessageBox(&error));
    ASSERT_EQ(script.run([this] {
        QTest::mouseClick(child<QPushButton>(&window, "BBStart"), Qt::LeftButton);
    }),
              2);
    EXPECT_TRUE(error.contains(QString::fromStdString(dir.file("gone/")))) << error.toStdString();
    // The chosen shard is recorded even though its copy fails, while the launch command keeps the
    // earlier shard's value.
    EXPECT_EQ(state.Current.LastShard.view(), "Gone");
    EXPECT_EQ(dir.read("game/keep"), "untouched");
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(LaunchCommand, gameDir + "armed.exe");
    EXPECT_EQ(os::currentDirectory(), dir.path());
}

struct FailedCopyCase {
    const char* name;
    bool gameDirWritable;
    bool sourceMissing;
    const char* message;  // with "@" for the test's directory; null when none may show
};

class FailedCopy : public Launching, public testing::WithParamInterface<FailedCopyCase> {};

// A failed copy is reported in a single message however many files it concerns, and it does not
// stop the countdown from being armed.
TEST_P(FailedCopy, IsReportedOnceAndTheLaunchStillFollows) {
    const std::string present = dir.write("shard/present.mul", "p");
    const std::string missing = dir.file("shard/missing.mul");
    StringList files{present};
    // Listed after the present file, so in the unwritable directory, where both fail, the first
    // one named is present.mul.
    if (GetParam().sourceMissing) {
        files.push_back(missing);
    }
    // Taking away write permission has no effect for root, so this case needs an ordinary user.
    if (!GetParam().gameDirWritable) {
        ::chmod(dir.file("game").c_str(), 0555);
    }
    open({{"Picked", "client.exe", false, "", files}});
    select("Picked");
    const auto message = start();
    if (GetParam().message == nullptr) {
        EXPECT_FALSE(message.has_value()) << message->toStdString();
    } else {
        // Fills in the scratch directory, which differs from run to run, wherever the expected
        // text has "@".
        EXPECT_EQ(message.value_or(""), QString::fromLatin1(GetParam().message)
                                            .replace('@', QString::fromStdString(dir.path())));
    }
    EXPECT_EQ(LaunchCommand, gameDir + "client.exe");
    EXPECT_TRUE(timer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCopy,
    testing::Values(FailedCopyCase{"AllCopied", true, false, nullptr},
                    FailedCopyCase{"UnwritableGameDirectory", false, true,
                                   "2 of 2 files could not be copied into @/game/. First: "
                                   "\"@/shard/present.mul\": Permission denied"},
                    FailedCopyCase{"MissingSource", true, true,
                                   "1 of 2 files could not be copied into @/game/. First: "
                                   "\"@/shard/missing.mul\": No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
