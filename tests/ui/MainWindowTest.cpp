/*
 * Drives the main window through clicks, keys and menu actions, then compares its controls, the
 * shared state and the Shards.zem file with what is expected. The fixture builds the window
 * unshown, so a test that needs shards writes the file first and then opens the window, whose
 * first activation fills the chooser. A modal box holds up the call that raises it, so such calls
 * run inside answerMessageBox or a ModalScript, which deal with the box and report back what
 * appeared. Two parameterized fixtures repeat tests over the ways the list can be read and over
 * the language appliers.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <optional>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "support/ui/UiTestSupport.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/WindowPreload.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;

// The list file's first line. The files written here use CRLF line ends, and comparisons with the
// rewritten file are byte for byte, so the line ends are part of what is tested.
const std::string Header = "Corvane - Shards version 1\r\n";

// One shard record of five lines. Only the name and the directory vary: block("Alpha", "a") gives
// Alpha, client.exe, 1, a and [ZEM FINESHARD]. Tests with records of the same name tell them apart
// by the directory.
std::string block(const std::string& name, const std::string& dir) {
    return name + "\r\nclient.exe\r\n1\r\n" + dir + "\r\n[ZEM FINESHARD]\r\n";
}

// Reads the entries in the order the chooser shows them, which differs from the order in
// state.Shards: the chooser is sorted, the registry is not.
QStringList itemsOf(QComboBox* chooser) {
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i) {
        items << chooser->itemText(i);
    }
    return items;
}

class MainWindow : public test::UiTest {
protected:
    // An empty configuration file: no first-run dialogs, no language applied.
    MainWindow() { skipFirstRun(); }
    // Showing the window for the first time triggers the activation steps, the reading of
    // Shards.zem among them. A file meant to be loaded must therefore exist before this call.
    void open() { test::showAndActivate(&window); }
    // Picks an entry as a user does: opening the list and clicking it.
    void pick(int index) { test::pickItem(chooser(), index); }
    // The chooser and the buttons are looked up by object name at each call, so the names are part
    // of what these tests depend on.
    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    QPushButton* button(const char* name) { return child<QPushButton>(&window, name); }

    // Built before the fixture's constructor body runs, so the window already exists, still
    // unshown, when skipFirstRun() is called. Nothing appears until a test calls open().
    TForm01 window;
};

TEST_F(MainWindow, FirstActivationInAnEmptyDirectory) {
    // Checked before open(): the position is still the designed one here, and the first activation
    // then centres the window, as the last check of this test shows.
    EXPECT_EQ(window.pos(), QPoint(195, 119));
    open();
    EXPECT_EQ(state.BaseDir, path::withTrailingSeparator(dir.path()));
    EXPECT_EQ(chooser()->count(), 0);
    EXPECT_EQ(chooser()->currentText(), "");
    EXPECT_FALSE(button("BBEditShard")->isEnabled());
    EXPECT_FALSE(button("BBDeleteShard")->isEnabled());
    EXPECT_TRUE(button("BBAddShard")->isEnabled());
    // Opening the window in an empty directory must not create a list file as a side effect.
    EXPECT_FALSE(dir.exists("Shards.zem"));
    EXPECT_EQ(window.windowTitle(), "Form01");

    EXPECT_EQ(window.pos(), test::centredPosition(&window));
}

// The list file is written only after the first activation has found none. If activating the
// window again repeated the steps, "late" would show up and the count would be 1.
TEST_F(MainWindow, ActivationStepsRunOncePerShowing) {
    open();
    dir.write("Shards.zem", Header + block("late", "d"));
    window.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser()->count(), 0);  // no second load
}

// The focused control; the chooser's text field counts as the chooser.
QString focusedControl() {
    // Some widget must have the focus when this is called, as the pointer is used unchecked. An
    // editable combo box gives the focus to its inner line edit, so a parent that is a combo box
    // is reported in its place.
    QWidget* focused = QApplication::focusWidget();
    if (qobject_cast<QComboBox*>(focused->parentWidget()) != nullptr) {
        focused = focused->parentWidget();
    }
    return focused->objectName();
}

TEST_F(MainWindow, DesignedLayout) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    open();
    pick(0);  // enables Edit and Delete, which Tab skips while disabled
    EXPECT_EQ(window.centralWidget()->size(), QSize(353, 286));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    // Pins the designed layout: positions and sizes as designed, not restated code.
    const struct {
        const char* name;
        QRect geometry;
        bool visible;
    } controls[] = {
        {"GBShard", {16, 0, 329, 97}, true},          {"CBShardNames", {8, 40, 169, 21}, true},
        {"BBAddShard", {184, 16, 129, 25}, true},     {"BBEditShard", {184, 40, 129, 25}, true},
        {"BBDeleteShard", {184, 64, 129, 25}, true},  {"BBStart", {88, 104, 169, 105}, true},
        {"GFileFatti", {88, 216, 169, 25}, false},    {"CBCloseOnStart", {16, 256, 313, 17}, true},
        {"BBSaveShards", {16, 136, 67, 25}, false},   {"BBLoadShards", {16, 168, 67, 25}, false},
        {"BBCaricaLingua", {16, 104, 67, 25}, false},
    };
    // geometry() is relative to a control's parent, so the values in the table are not all
    // measured from the window's corner. isVisible() is true only while the parents are shown too,
    // which is why the window has to be open by now.
    for (const auto& control : controls) {
        QWidget* widget = child<QWidget>(&window, control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        EXPECT_EQ(widget->isVisible(), control.visible) << control.name;
    }
    EXPECT_EQ(child<QCheckBox>(&window, "CBCloseOnStart")->text(), "Close On Corvane");
    EXPECT_FALSE(child<QCheckBox>(&window, "CBCloseOnStart")->isChecked());
    auto* timer = child<QTimer>(&window, "TimerStart");
    EXPECT_EQ(timer->interval(), 5000);
    // The timer is set up with its interval of 5000 ms but must not run merely because the window
    // was opened.
    EXPECT_FALSE(timer->isActive());

    // The Tab key walks the designed order.
    chooser()->setFocus();
    QStringList order{focusedControl()};
    // Five presses after the starting control give the six names expected. The key goes to
    // whatever has the focus at that moment, so the receiver is looked up again each time.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusedControl();
    }
    EXPECT_EQ(order, QStringList({"CBShardNames", "BBAddShard", "BBEditShard", "BBDeleteShard",
                                  "BBStart", "CBCloseOnStart"}));
}

// The list is read at the first activation, or by the window program's
// preload on a thread of its own while the window is built, or after the
// fonts' configuration on the thread that reads it, with the same result.
enum class ListRead { AtActivation, PreloadedBeside, PreloadedAfterTheFonts };

// Runs each of its tests once per way of reading the list, so a preloaded list has to behave
// exactly like one read at activation, failures included.
class MainWindowLoading : public MainWindow, public testing::WithParamInterface<ListRead> {
protected:
    // Stands in for open() in the parameterized tests. The preload starts before the window is
    // shown so that the activation can use its result, and the list file has to be in place before
    // this call.
    void openLoading() {
        switch (GetParam()) {
            case ListRead::AtActivation:
                break;
            case ListRead::PreloadedBeside:
                startWindowPreload(os::currentDirectory());
                break;
            case ListRead::PreloadedAfterTheFonts:
                // emplace() builds the warm-up inside the fixture and returns a reference to it.
                // The object thus outlives this function, and it is destroyed before the window,
                // which belongs to the base class.
                startWindowPreload(os::currentDirectory(), fonts.emplace());
                break;
        }
        open();
    }

    std::optional<FontWarmUp> fonts;  // only where the fonts' thread reads the list
};

INSTANTIATE_TEST_SUITE_P(ReadOrPreloaded, MainWindowLoading,
                         testing::Values(ListRead::AtActivation, ListRead::PreloadedBeside,
                                         ListRead::PreloadedAfterTheFonts),
                         [](const testing::TestParamInfo<ListRead>& info) {
                             // Turns the parameter into the suffix of the test's name. The last
                             // enumerator leaves the switch and takes the final return, so every
                             // path yields a name.
                             switch (info.param) {
                                 case ListRead::AtActivation:
                                     return "ReadAtActivation";
                                 case ListRead::PreloadedBeside:
                                     return "PreloadedBeside";
                                 case ListRead::PreloadedAfterTheFonts:
                                     break;
                             }
                             return "PreloadedAfterTheFonts";
                         });

// Names that differ only in case count as equal and keep their file order. The records come as
// beta 1, Alpha 2, gamma 3, alpha 4, Beta 5, beta 6, so the chooser shows Alpha, alpha, then beta,
// Beta, beta, then gamma, with no duplicate dropped.
TEST_P(MainWindowLoading, LoadedListIsSortedWithoutRegardToCaseDuplicatesIncluded) {
    dir.write("Shards.zem", Header + block("beta", "1") + block("Alpha", "2") +
                                block("gamma", "3") + block("alpha", "4") + block("Beta", "5") +
                                block("beta", "6"));
    openLoading();
    EXPECT_EQ(itemsOf(chooser()), QStringList({"Alpha", "alpha", "beta", "Beta", "beta", "gamma"}));
    // Loading selects nothing; the user has to pick a shard.
    EXPECT_EQ(chooser()->currentIndex(), -1);
    EXPECT_EQ(state.Shards.size(), 6u);
    EXPECT_EQ(state.Shards[0].Name, "beta");  // the registry keeps file order
}

TEST_F(MainWindow, PickingAnEntryEnablesEditAndDeleteTypingDisablesThem) {
    dir.write("Shards.zem", Header + block("Alpha", "a") + block("Beta", "b"));
    open();
    pick(1);
    EXPECT_EQ(chooser()->currentText(), "Beta");
    EXPECT_TRUE(button("BBEditShard")->isEnabled());
    EXPECT_TRUE(button("BBDeleteShard")->isEnabled());

    // Typing leaves no entry selected, even when the text is a shard's name.
    chooser()->lineEdit()->clear();
    // The field was cleared first because picking had left "Beta" in it. The typed text equals the
    // name of entry 0, which makes this the case where a selection by matching text would show.
    QTest::keyClicks(chooser()->lineEdit(), "Alpha");
    EXPECT_EQ(chooser()->currentIndex(), -1);
    EXPECT_EQ(chooser()->currentText(), "Alpha");
    EXPECT_FALSE(button("BBEditShard")->isEnabled());
    EXPECT_FALSE(button("BBDeleteShard")->isEnabled());
    EXPECT_EQ(chooser()->count(), 2);

    // The arrow keys pick too.
    QTest::keyClick(chooser(), Qt::Key_Down);
    // From no selection, index -1, one press of Down reaches entry 0, and the buttons follow as
    // they do after a click.
    EXPECT_EQ(chooser()->currentIndex(), 0);
    EXPECT_TRUE(button("BBDeleteShard")->isEnabled());
}

TEST_F(MainWindow, EnterInTheChooserPressesStartWithoutAddingAnEntry) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    open();
    // Counts the clicks of Start itself, so the test sees that Enter pressed the button and not
    // merely that a message appeared.
    QSignalSpy started(button("BBStart"), &QPushButton::clicked);
    chooser()->lineEdit()->setFocus();
    QTest::keyClicks(chooser()->lineEdit(), "new name");
    // Typed text selects no shard: Start asks for one.
    const auto message =
        test::answerMessageBox([&] { QTest::keyClick(chooser()->lineEdit(), Qt::Key_Return); });
    EXPECT_EQ(message.value_or(""), "You must choose a shard first");
    EXPECT_EQ(started.count(), 1);
    // An editable combo box by default adds the typed text to its list on Enter. The count staying
    // at 1 shows that this is turned off here.
    EXPECT_EQ(chooser()->count(), 1);

    auto* box = child<QCheckBox>(&window, "CBCloseOnStart");
    box->setFocus();
    // The same holds away from the chooser, and for the keypad's Enter, which is a key code of its
    // own. Still no shard is chosen, so Start raises its message again and the box has to be
    // answered.
    test::answerMessageBox([box] { QTest::keyClick(box, Qt::Key_Enter); });
    EXPECT_EQ(started.count(), 2);
}

// A typed shard name is no choice, neither after leaving the field nor after
// Enter, which presses Start.
TEST_F(MainWindow, TypedShardNameStaysUnchosenThroughTabAndEnter) {
    dir.write("Shards.zem", Header + block("Alpha", "a") + block("Beta", "b"));
    open();
    chooser()->lineEdit()->setFocus();
    QTest::keyClicks(chooser()->lineEdit(), "Beta");
    QTest::keyClick(chooser()->lineEdit(), Qt::Key_Tab);
    ASSERT_FALSE(chooser()->lineEdit()->hasFocus());
    // The text is exactly that of entry 1, yet leaving the field must not turn it into a
    // selection.
    EXPECT_EQ(chooser()->currentIndex(), -1);
    EXPECT_FALSE(button("BBEditShard")->isEnabled());
    EXPECT_FALSE(button("BBDeleteShard")->isEnabled());

    chooser()->lineEdit()->setFocus();
    const auto message =
        test::answerMessageBox([&] { QTest::keyClick(chooser()->lineEdit(), Qt::Key_Return); });
    EXPECT_EQ(message.value_or(""), "You must choose a shard first");
    EXPECT_EQ(chooser()->currentIndex(), -1);
    // Enter leaves the typed text in place as well as the selection empty.
    EXPECT_EQ(chooser()->currentText(), "Beta");
    EXPECT_FALSE(button("BBEditShard")->isEnabled());
    EXPECT_FALSE(button("BBDeleteShard")->isEnabled());
}

TEST_F(MainWindow, DeleteWithNothingSelectedShowsTheMessage) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    // Kept to show at the end that a refused deletion leaves the file's contents as they were.
    const std::string before = dir.read("Shards.zem");
    open();
    const auto message =
        test::answerMessageBox([&] { QTest::mouseClick(button("BBDeleteShard"), Qt::LeftButton); });
    // A disabled button takes no click: press it the way the program calls it.
    EXPECT_FALSE(message.has_value());
    // Calling the handler directly passes by the button's disabled state and so reaches the
    // handler's own check for a missing selection.
    const auto called = test::answerMessageBox([&] { window.BBDeleteShardClick(); });
    ASSERT_TRUE(called.has_value());
    EXPECT_EQ(*called, "You must choose the shard to delete first");
    EXPECT_EQ(state.Shards.size(), 1u);
    EXPECT_EQ(chooser()->count(), 1);
    EXPECT_EQ(dir.read("Shards.zem"), before);
}

// Deletion goes by name and not by the entry picked. The chooser shows Other, Twin, Twin; entry 2
// is picked, but the record removed is the first Twin in file order, the one with directory
// "first". The file keeps Other and the Twin with directory "second".
TEST_F(MainWindow, DeleteRemovesTheFirstSameNamedRecordAndRewritesTheFile) {
    dir.write("Shards.zem",
              Header + block("Twin", "first") + block("Other", "o") + block("Twin", "second"));
    open();
    pick(2);  // the second "Twin" entry
    ASSERT_EQ(chooser()->currentText(), "Twin");
    const auto message =
        test::answerMessageBox([&] { QTest::mouseClick(button("BBDeleteShard"), Qt::LeftButton); });
    EXPECT_FALSE(message.has_value());
    EXPECT_EQ(itemsOf(chooser()), QStringList({"Other", "Twin"}));
    // The selection is gone after a deletion, so a second press cannot remove another shard by
    // accident.
    EXPECT_EQ(chooser()->currentIndex(), -1);
    EXPECT_EQ(dir.read("Shards.zem"), Header + block("Other", "o") + block("Twin", "second"));
    // Delete leaves the buttons as they were; pressing again shows the message.
    ASSERT_TRUE(button("BBDeleteShard")->isEnabled());
    const auto again =
        test::answerMessageBox([&] { QTest::mouseClick(button("BBDeleteShard"), Qt::LeftButton); });
    EXPECT_EQ(again.value_or(""), "You must choose the shard to delete first");
}

TEST_F(MainWindow, FailedSaveIsReportedAndTheChangeStaysInMemory) {
    dir.write("Shards.zem", Header + block("Alpha", "a") + block("Beta", "b"));
    // The file can still be read, so the list loads normally and only the rewriting after the
    // deletion fails.
    dir.makeReadOnly("Shards.zem");
    open();
    pick(0);
    const auto error =
        test::answerMessageBox([&] { QTest::mouseClick(button("BBDeleteShard"), Qt::LeftButton); });
    ASSERT_TRUE(error.has_value());
    // The message has to name the file that could not be written, whatever the rest of its
    // wording.
    EXPECT_TRUE(error->contains("Shards.zem")) << error->toStdString();
    EXPECT_EQ(itemsOf(chooser()), QStringList({"Beta"}));
    // The deletion is not rolled back: memory holds one shard while the file still holds both,
    // until a later save succeeds.
    EXPECT_EQ(state.Shards.size(), 1u);
    EXPECT_EQ(dir.read("Shards.zem"), Header + block("Alpha", "a") + block("Beta", "b"));
}

#ifndef _WIN32  // a file that opens but cannot be read: POSIX's /proc/self/mem
// However the list is read, even on another thread, the failure has to reach the user as a message
// box while the window opens.
TEST_P(MainWindowLoading, UnreadableListAtStartIsReportedAndAbandonsTheActivation) {
    // Opens as a regular file, but reading it fails: this process's memory
    // at address 0, which is never mapped.
    ::symlink("/proc/self/mem", dir.file("Shards.zem").c_str());
    // The whole opening runs inside answerMessageBox, because the box appears during the
    // activation and would otherwise hold it up.
    std::optional<QString> error = test::answerMessageBox([&] { openLoading(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains("Shards.zem"));
    EXPECT_EQ(chooser()->count(), 0);
    // The enabling step was abandoned with the rest of the activation.
    EXPECT_TRUE(button("BBEditShard")->isEnabled());
}
#endif

// Records where the window system is asked to show each window first: its
// native window's place when it is shown.
class FirstShowings : public QObject {
public:
    // A filter on the application object sees the events of the other objects before they do, so
    // dialogs that do not exist yet are covered without knowing them.
    FirstShowings() { qApp->installEventFilter(this); }
    ~FirstShowings() override { qApp->removeEventFilter(this); }
    QMap<QString, QPoint> at;

protected:
    // Only watches: it returns false on every path, so each event goes on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* shownWindow = qobject_cast<QWindow*>(watched);
        // The widget's own Show event is let through unrecorded; only that of the native window
        // counts, as its position is what the window system is given.
        if (event->type() != QEvent::Show || shownWindow == nullptr) {
            return false;
        }
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            // Finds the widget behind the native window, since the map is keyed by the widget's
            // object name. The first entry for a name stays, so showing a window again does not
            // overwrite it, and windows without a name share one key.
            if (shown->windowHandle() == shownWindow && !at.contains(shown->objectName())) {
                at.insert(shown->objectName(), shownWindow->position());
            }
        }
        return false;
    }
};

// Every dialog and message box belongs to the window it was opened from,
// which the window system keeps it in front of: the main window's, and a
// dialog's own. A dialog shows at once where its activation centres it, not
// over its owner first.
TEST_F(MainWindow, DialogsAndBoxesBelongToTheWindowTheyWereOpenedFrom) {
    open();
    window.move(0, 0);  // away from the screen's centre
    const auto owner = [](QWidget* shown) { return shown->windowHandle()->transientParent(); };
    const auto click = [](QWidget* shown, const char* name) {
        // The pointers are copied into the deferred call because the parameters of this lambda are
        // gone once it returns.
        test::later([=] { QTest::mouseClick(child<QPushButton>(shown, name), Qt::LeftButton); });
    };
    FirstShowings showings;
    const auto ownedByTheMainWindow = [&](const char* close) {
        // Builds a step for a dialog that the named button closes. That name is captured by value,
        // as it is a parameter that ends with the outer call, while the references go to locals of
        // the test that outlive the script.
        return [&, close](QWidget* shown) {
            EXPECT_EQ(owner(shown), window.windowHandle()) << shown->objectName().toStdString();
            // By no more than its frame's size, which is known once shown.
            const QPoint moved =
                shown->windowHandle()->position() - showings.at[shown->objectName()];
            const QSize frame = shown->frameGeometry().size() - shown->size();
            // With a frame adding 2 pixels across and 24 down, a move of up to 2 + 24 + 4 = 30
            // pixels passes; without a frame only 4 do. A dialog that was never recorded would be
            // measured from (0, 0), the value QMap supplies for a missing key.
            EXPECT_LE(moved.manhattanLength(), frame.width() + frame.height() + 4)
                << shown->objectName().toStdString() << " moved after it showed";
            click(shown, close);
        };
    };
    for (const char* item : {"About1", "Help2"}) {
        test::ModalScript script;
        script.then(ownedByTheMainWindow("BBOk"));
        EXPECT_EQ(script.run([&] { child<QAction>(&window, item)->trigger(); }), 1) << item;
    }
    test::ModalScript editor;
    editor.then(ownedByTheMainWindow("BBCancel"));
    EXPECT_EQ(editor.run([&] { QTest::mouseClick(button("BBAddShard"), Qt::LeftButton); }), 1);
    test::ModalScript message;
    message.then([&](QWidget* box) {
        EXPECT_EQ(owner(box), window.windowHandle());
        static_cast<QDialog*>(box)->accept();
    });
    // No shard exists in this directory, so Enter presses Start and brings up the request to
    // choose one.
    EXPECT_EQ(message.run([&] { QTest::keyClick(&window, Qt::Key_Return); }), 1);

    // The configuration dialog owns its picker and its message box.
    QWidget* config = nullptr;
    // Five steps for three windows, since the configuration dialog comes to the front again each
    // time something above it closes: dialog, picker, dialog, message box, dialog. The emptied
    // directory field makes OK raise the message and keeps the dialog open, so the last step has
    // to cancel it.
    test::ModalScript nested;
    nested
        .then([&](QWidget* shown) {
            // Kept for the later steps, which need the dialog as the expected owner and to reach
            // its controls. It stays open until the fifth step.
            config = shown;
            EXPECT_EQ(owner(shown), window.windowHandle());
            click(shown, "BBChangeUoDir");
        })
        .then([&](QWidget* picker) {
            EXPECT_EQ(owner(picker), config->windowHandle());
            click(picker, "BBCancel");
        })
        .then([&](QWidget*) {
            child<QLineEdit>(config, "EUODir")->clear();
            click(config, "BBOk");
        })
        .then([&](QWidget* box) {
            EXPECT_EQ(owner(box), config->windowHandle());
            static_cast<QDialog*>(box)->accept();
        })
        .then([&](QWidget*) { click(config, "BBCancel"); });
    EXPECT_EQ(nested.run([&] { child<QAction>(&window, "Configuration1")->trigger(); }), 5);
}

// Flattens the menu bar into one list: each menu's caption, then its items, with "-" for a
// separator. Comparing the whole list checks order and grouping as well as the texts. The menu
// exists from construction, so the window is not opened.
TEST_F(MainWindow, MenuHasTheDesignedItems) {
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    QStringList captions;
    for (QAction* menu : menus) {
        captions << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            captions << (item->isSeparator() ? "-" : item->text());
        }
    }
    // Our own items follow the designed one, which keeps its position.
    EXPECT_EQ(captions, QStringList({"File", "Exit", "-", "Create desktop shortcut",
                                     "Restore game files", "Verify the game files of this shard",
                                     "-", "Import a shard from an archive...",
                                     "Update this shard from an archive...", "Export this shard...",
                                     "Option", "Configuration", "Help", "Help", "-", "About"}));
}

#ifndef _WIN32  // desktop entries
TEST_F(MainWindow, CreateDesktopShortcutWritesTheChosenShardsEntry) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    open();
    state.BBApplicaLinguaBaseClick();  // the messages follow the set applied last
    const std::string applications = dir.file("xdg/applications/");
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because the text getenv() returned may no longer be valid once the variable is set
    // anew. Afterwards the pointer only tells whether the variable existed.
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    // Puts the variable back on every way out of the test, a failed assertion included, so later
    // tests in this process see the old environment. A variable that was unset is unset again, not
    // left empty.
    const auto restore = qScopeGuard([&] {
        saved != nullptr ? ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1)
                         : ::unsetenv("XDG_DATA_HOME");
    });
    QAction* item = child<QAction>(&window, "CreateShortcut1");
    const auto trigger = [item] { item->trigger(); };

    EXPECT_EQ(test::answerMessageBox(trigger).value_or(""),
              "You must choose the shard for the shortcut first");
    // Being refused for want of a shard must not leave even the directories behind.
    EXPECT_FALSE(dir.exists("xdg"));
    pick(0);
    EXPECT_EQ(test::answerMessageBox(trigger).value_or(""),
              QString::fromStdString("Desktop shortcut created: " + applications +
                                     "corvane-Alpha.desktop"));
    const std::string entry = dir.read("xdg/applications/corvane-Alpha.desktop");
    // The working directory is no default data directory: the entry names it.
    EXPECT_NE(entry.find(" --data-dir " + dir.path() + " --start Alpha\n"), std::string::npos)
        << entry;
}
#else  // Start-menu links
TEST_F(MainWindow, CreateDesktopShortcutWritesTheChosenShardsStartMenuLink) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    open();
    state.BBApplicaLinguaBaseClick();
    char programs[MAX_PATH];
    // This is the user's real Start-menu folder and not the test's own directory, so the test
    // removes its link before it starts and again at the end.
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr,
                                             SHGFP_TYPE_CURRENT, programs)));
    const std::string link = std::string(programs) + "\\Corvane - Alpha.lnk";
    ::DeleteFileA(link.c_str());
    QAction* item = child<QAction>(&window, "CreateShortcut1");
    const auto trigger = [item] { item->trigger(); };

    EXPECT_EQ(test::answerMessageBox(trigger).value_or(""),
              "You must choose the shard for the shortcut first");
    // No attributes means no such file: the refused attempt created no link.
    EXPECT_EQ(::GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES);
    pick(0);
    EXPECT_EQ(test::answerMessageBox(trigger).value_or(""),
              QString::fromStdString("Desktop shortcut created: " + link));
    // Clears up and at the same time proves that the link was there, as deleting a missing file
    // fails.
    EXPECT_TRUE(::DeleteFileA(link.c_str()));
}
#endif

// One row of the relabelling table: which applier to call, the language configured beforehand, and
// the texts the window then has to show.
struct RelabelCase {
    const char* name;
    void (TForm00::*apply)();
    std::int32_t language;
    QStringList texts;  // caption, group, Add, Edit, Delete, Start, box, 3 menus, 5 items
};

class MainWindowRelabel : public MainWindow, public testing::WithParamInterface<RelabelCase> {};

TEST_P(MainWindowRelabel, TakesTheTabledTexts) {
    dir.write("Shards.zem", Header + block("Alpha", "a"));
    open();
    // Gives the chooser a text and a selection, so the checks at the end can show that relabelling
    // clears both.
    pick(0);
    // Set before the applier runs, because the applier for the current language chooses by this
    // value.
    state.Config.Language = GetParam().language;
    (state.*GetParam().apply)();
    // The applier is called on the state, not on the window; this call makes the window take the
    // texts over.
    window.BBCaricaLinguaClick();

    // The texts are gathered in the order of RelabelCase::texts, 7 + 3 + 5 = 15 in all. A control
    // added here needs its text at the same place in both language lists.
    QStringList shown{window.windowTitle(), child<QGroupBox>(&window, "GBShard")->title()};
    for (const char* name : {"BBAddShard", "BBEditShard", "BBDeleteShard", "BBStart"}) {
        shown << button(name)->text();
    }
    shown << child<QCheckBox>(&window, "CBCloseOnStart")->text();
    for (QAction* menu : window.menuBar()->actions()) {
        shown << menu->text();
    }
    for (const char* name : {"Exit1", "Configuration1", "Help2", "About1", "CreateShortcut1"}) {
        shown << child<QAction>(&window, name)->text();
    }
    EXPECT_EQ(shown, GetParam().texts);
    // Entry 2 empties the chooser's text and leaves nothing selected.
    EXPECT_EQ(chooser()->currentText(), "");
    EXPECT_EQ(chooser()->currentIndex(), -1);
    // Only the field is emptied; the shard itself stays in the list.
    EXPECT_EQ(chooser()->count(), 1);
}

const QStringList English{"Corvane 1.2",
                          "Shard",
                          "Add a Shard",
                          "Edit this Shard",
                          "Delete this Shard",
                          "Start",
                          "Close after Corvane",
                          "File",
                          "Option",
                          "Help",
                          "Exit",
                          "Configuration",
                          "Help",
                          "About",
                          "Create desktop shortcut"};
// Matches the English list place by place. The window caption, "Shard", "Start" and "File" read
// the same in both languages, so the other entries are what tells the two sets apart.
const QStringList Italian{"Corvane 1.2",
                          "Shard",
                          "Nuovo Shard",
                          "Modifica questo Shard",
                          "Cancella questo Shard",
                          "Start",
                          "Chiudi dopo aver eseguito Ultima",
                          "File",
                          "Opzioni",
                          "Aiuto",
                          "Esci",
                          "Configurazione",
                          "Aiuto",
                          "Riguardo",
                          "Crea collegamento sul desktop"};

// The first two rows call an applier of a fixed language and configure a value that must not sway
// it: Base gives English although the language is 1, the value with which the current-language
// applier gives Italian. The last two rows use that applier, with 1 for Italian and 2 for English.
INSTANTIATE_TEST_SUITE_P(
    Appliers, MainWindowRelabel,
    testing::Values(
        RelabelCase{"Base", &TForm00::BBApplicaLinguaBaseClick, 1, English},
        RelabelCase{"Italian", &TForm00::BBApplicaLinguaItalianaClick, 0, Italian},
        RelabelCase{"CurrentItalian", &TForm00::BBApplicaLinguaCorrenteClick, 1, Italian},
        RelabelCase{"CurrentEnglish", &TForm00::BBApplicaLinguaCorrenteClick, 2, English}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
