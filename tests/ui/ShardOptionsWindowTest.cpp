// A shard's options in the window: the editor's Options button and its
// dialog with the editor's checks, the options carried by a rename and gone
// with a delete, a Start, a verify and a restore in the shard's own game
// directory, and a damaged side file named before anything changes.
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/LaunchSequence.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"
#include "support/SettingsBytes.h"
#include "support/ui/DialogDriving.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ShardEditor.h"
#include "ui/ShardOptionsDialog.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

using test::child;

constexpr bool OnLinux = path::NativeStyle == path::Style::Posix;

// Options are stored under a shard's name, apart from the list in Shards.zem. Alpha has options
// with a game directory of its own, Beta has none, and the two records named Twin share one set,
// which lets the tests tell what a rename or a delete does to a name still in use.
class ShardOptionsWindow : public test::UiTest {
protected:
    ShardOptionsWindow() {
        for (const char* folder : {"game", "own", "alpha", "beta"}) {
            dir.makeDirectory(folder);
        }
        // Each map.mul has different bytes, so reading one back tells which directory a copy or a
        // restore has touched.
        dir.write("alpha/map.mul", "alpha's map");
        dir.write("game/map.mul", "the game's map");
        dir.write("own/map.mul", "own game's map");
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
        ShardRegistry registry;
        for (const ShardType& shard :
             {alpha, ShardType{"Beta", "client.exe", true, dir.file("beta/"), {}},
              ShardType{"Twin", "first.exe", true, dir.file("beta/"), {}},
              ShardType{"Twin", "second.exe", true, dir.file("beta/"), {}}}) {
            registry.append(shard);
        }
        saveShardList(dir.file("Shards.zem"), registry);
        alphaOptions.arguments = {"-ip", "127.0.0.1"};
        // The separator matches the form the dialog stores and lets the tests append a file name
        // directly, as in gameDir + "client.exe".
        alphaOptions.gameDir = path::withTrailingSeparator(dir.file("own"));
        alphaOptions.environment = {"WINEDEBUG=-all"};
        alphaOptions.updateUrl = "https://shard.example/manifest";  // not in the dialog
        twinOptions.arguments = {"--twin"};
        changeShardOptions(dir.path(), [&](ShardOptionsTable& table) {
            ASSERT_TRUE(table.set("Alpha", alphaOptions));
            ASSERT_TRUE(table.set("Twin", twinOptions));
        });
        // The list's bytes as saved, taken before the window opens, so that a test can show that
        // the file was not changed.
        shardList = dir.read("Shards.zem");
        test::showAndActivate(&window);
    }

    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    // Setting the index is followed by the change handler called by hand, so that the window has
    // taken up the choice before a button is pressed.
    void pick(const char* name) {
        chooser()->selectIndex(chooser()->findText(QString::fromUtf8(name)));
        window.CBShardNamesChange();
    }
    ShardOptions optionsOf(const char* name) const { return readShardOptions(dir.path(), name); }
    // Presses a main window button and acts on the editor it opens.
    void withEditor(const char* command, const std::function<void(TForm05*)>& act) {
        // The click does not return while the editor is open, so the handler is put in the script
        // first and act has to close the editor. Dialogs that act opens through withOptions are
        // counted by that method's own script, which keeps this count at 1.
        test::ModalScript script;
        script.then([&](QWidget* dialog) {
            auto* editor = qobject_cast<TForm05*>(dialog);
            ASSERT_NE(editor, nullptr);
            act(editor);
        });
        ASSERT_EQ(script.run([&] {
            QTest::mouseClick(child<QPushButton>(&window, command), Qt::LeftButton);
        }),
                  1);
    }
    // Presses the editor's Options button and acts on the dialog it opens.
    static void withOptions(TForm05* editor, const std::function<void(ShardOptionsDialog*)>& act) {
        test::ModalScript script;
        script.then([&](QWidget* dialog) {
            auto* options = qobject_cast<ShardOptionsDialog*>(dialog);
            ASSERT_NE(options, nullptr);
            act(options);
            // act has to end the dialog by OK or Escape; this checks that it did before control
            // goes back to the editor.
            test::expectClosed(options);
        });
        ASSERT_EQ(script.run([&] {
            QTest::mouseClick(child<QPushButton>(editor, "BBOptions"), Qt::LeftButton);
        }),
                  1);
    }
    // Types `text` into a field as the player does, a line break as Enter.
    static void retype(QWidget* field, const QString& text) {
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->selectAll();
        } else {
            static_cast<QPlainTextEdit*>(field)->selectAll();
        }
        QTest::keyClick(field, Qt::Key_Delete);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Enter goes between the parts, so n parts give n - 1 line breaks and an empty part types
        // nothing: "--fullscreen\n\nlast one\n\n" splits into five parts and takes four Enters.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(field, Qt::Key_Return);
            }
            test::typeText(field, lines[i]);
        }
    }
    static void click(QWidget* dialog, const char* button) {
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    }
    // The message box that pressing a window's button shows, if any.
    std::optional<QString> messageOf(const char* button) {
        // The result is empty when the button shows no message box, which the tests use to check
        // that a command went through without a question or a complaint.
        return test::answerMessageBox(
            [&] { QTest::mouseClick(child<QPushButton>(&window, button), Qt::LeftButton); });
    }

    // The initializer uses dir, which is ready because the base class is constructed before the
    // members; the constructor body then finds alpha filled in.
    const ShardType alpha{"Alpha", "client.exe", true, dir.file("alpha/"), {}};
    ShardOptions alphaOptions;
    ShardOptions twinOptions;
    std::string shardList;
    TForm01 window;
};

TEST_F(ShardOptionsWindow, TheEditorsOptionsDialogShowsAndChangesTheShardsOptions) {
    pick("Alpha");
    withEditor("BBEditShard", [&](TForm05* editor) {
        withOptions(editor, [&](ShardOptionsDialog* dialog) {
            auto* arguments = child<QPlainTextEdit>(dialog, "EArguments");
            EXPECT_EQ(arguments->toPlainText(), "-ip\n127.0.0.1");
            EXPECT_EQ(child<QLineEdit>(dialog, "EGameDir")->text().toStdString(),
                      alphaOptions.gameDir);
            EXPECT_EQ(child<QPlainTextEdit>(dialog, "EEnvironment")->toPlainText(),
                      "WINEDEBUG=-all");
            EXPECT_EQ(dialog->findChild<QLineEdit*>("EWinePrefix") != nullptr, OnLinux);
            retype(arguments, "--fullscreen\n\nlast one\n\n");  // an empty argument between
            retype(child<QLineEdit>(dialog, "EGameDir"), QString::fromStdString(dir.file("game")));
            click(dialog, "BBOk");
        });
        // Nothing is stored before the editor's OK.
        EXPECT_EQ(optionsOf("Alpha"), alphaOptions);
        click(editor, "BBOk");
    });
    ShardOptions changed = alphaOptions;
    // The blank line in the middle stays as an empty argument, while the two line breaks at the
    // end add none. The folder typed without a separator comes back with one.
    changed.arguments = {"--fullscreen", "", "last one"};
    changed.gameDir = dir.file("game/");
    EXPECT_EQ(optionsOf("Alpha"), changed);  // the subscription kept
    EXPECT_EQ(dir.read("Shards.zem"), shardList);
}

TEST_F(ShardOptionsWindow, CancelInTheDialogOrTheEditorChangesNothing) {
    pick("Alpha");
    withEditor("BBEditShard", [&](TForm05* editor) {
        withOptions(editor, [&](ShardOptionsDialog* dialog) {
            retype(child<QPlainTextEdit>(dialog, "EArguments"), "cancelled");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Escape in the dialog has to leave the editor's working copy alone. The second round
        // accepts the dialog, which changes that copy, and then leaves the editor by Escape, so
        // the last check shows that the stored options did not follow it.
        EXPECT_EQ(state.Setup.EditOptions, alphaOptions);
        withOptions(editor, [&](ShardOptionsDialog* dialog) {
            retype(child<QPlainTextEdit>(dialog, "EArguments"), "kept by the dialog");
            click(dialog, "BBOk");
        });
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    EXPECT_EQ(optionsOf("Alpha"), alphaOptions);
}

TEST_F(ShardOptionsWindow, TheDialogRefusesWhatTheCommandLineRefuses) {
    const std::string missing = dir.file("missing");
    struct Case {
        const char* field;
        QString text;
        std::string says;
    };
    // Each text has one thing wrong, and where the message quotes it, it quotes just that part: of
    // the two lines GOOD=1 and =bad it names =bad, and the null character in the argument is shown
    // as a question mark.
    std::vector<Case> cases = {
        {"EGameDir", QString::fromStdString(missing),
         "\"" + missing + "\" cannot be used: the folder does not exist"},
        {"EGameDir", "relative/dir", "\"relative/dir\" cannot be used: it is not a full path"},
        {"EEnvironment", "GOOD=1\n=bad", "\"=bad\" cannot be used: it is not NAME=VALUE"},
        {"EArguments", QString("a") + QChar(0) + "b",
         "\"a?b\" cannot be used: it holds a control character"},
    };
    if (OnLinux) {
        cases.push_back(
            {"EWinePrefix", "prefix", "\"prefix\" cannot be used: it is not a full path"});
    } else {
        // A folder whose name the data files' code page cannot hold.
        cases.push_back({"EGameDir", QString::fromStdString(dir.file("Łódź")),
                         "the data files' code page cannot hold all of its characters"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // The dialog takes no arguments and works on the shared state, so the starting options are
        // set before it is constructed, anew for each case.
        state.Setup.EditOptions = alphaOptions;
        ShardOptionsDialog dialog;
        test::runDialog(dialog, [&] {
            auto* field = child<QWidget>(&dialog, c.field);
            if (auto* list = qobject_cast<QPlainTextEdit*>(field)) {
                list->setPlainText(c.text);  // as pasted
            } else {
                retype(field, c.text);
            }
            const auto said = test::answerMessageBox([&] { click(&dialog, "BBOk"); });
            EXPECT_NE(said.value_or("").toStdString().find(c.says), std::string::npos)
                << said.value_or("(no message)").toStdString();
            // A refusal keeps the dialog open with the focus in the refused field, so reject is
            // needed to end it; the options are compared after that.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), field);
            dialog.reject();
        });
        EXPECT_EQ(state.Setup.EditOptions, alphaOptions);
    }
}

TEST_F(ShardOptionsWindow, ARenameCarriesTheOptionsAndADeleteTakesThemAway) {
    pick("Alpha");
    withEditor("BBEditShard", [&](TForm05* editor) {
        retype(child<QLineEdit>(editor, "EShardName"), "Gamma");
        click(editor, "BBOk");
    });
    EXPECT_TRUE(optionsOf("Alpha").empty());
    EXPECT_EQ(optionsOf("Gamma"), alphaOptions);
    // Of two records of one name, the one renamed takes the options with it
    // and the other keeps them.
    pick("Twin");
    withEditor("BBEditShard", [&](TForm05* editor) {
        retype(child<QLineEdit>(editor, "EShardName"), "Solo");
        click(editor, "BBOk");
    });
    EXPECT_EQ(optionsOf("Solo"), twinOptions);
    // The options were copied to Solo, not moved, because a record named Twin is still in the
    // list. For Alpha, whose name was used once, the old entry is gone.
    EXPECT_EQ(optionsOf("Twin"), twinOptions);
    pick("Twin");
    ASSERT_FALSE(messageOf("BBDeleteShard"));
    // The last record of the name is deleted, so its entry goes too; Solo has its own copy and
    // must keep it when Twin and Gamma are gone.
    EXPECT_EQ(optionsOf("Twin"), ShardOptions{});
    pick("Gamma");
    ASSERT_FALSE(messageOf("BBDeleteShard"));
    EXPECT_TRUE(optionsOf("Gamma").empty());
    EXPECT_EQ(optionsOf("Solo"), twinOptions);
    // A shard added with options has them under its name.
    withEditor("BBAddShard", [&](TForm05* editor) {
        QTest::keyClicks(child<QLineEdit>(editor, "EShardName"), "Delta");
        QTest::keyClicks(child<QLineEdit>(editor, "EDir"),
                         QString::fromStdString(dir.file("beta")));
        withOptions(editor, [&](ShardOptionsDialog* dialog) {
            retype(child<QPlainTextEdit>(dialog, "EArguments"), "-delta");
            click(dialog, "BBOk");
        });
        click(editor, "BBOk");
    });
    EXPECT_EQ(optionsOf("Delta").arguments, StringList{"-delta"});
}

TEST_F(ShardOptionsWindow, StartVerifyAndRestoreWorkInTheShardsOwnGameDirectory) {
    pick("Alpha");
    // No message box means that the Start went through without a complaint. The copy has to land
    // in own/, while the configured game/ stays as it was.
    ASSERT_FALSE(messageOf("BBStart"));
    EXPECT_EQ(dir.read("own/map.mul"), "alpha's map");
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
    EXPECT_EQ(LaunchCommand, alphaOptions.gameDir + "client.exe");
    EXPECT_EQ(LaunchCommandOptions.arguments, alphaOptions.arguments);
    EXPECT_EQ(LaunchCommandOptions.environment, alphaOptions.environment);
    // Called by hand in place of waiting for TimerStart, and before the Restore, which comes after
    // the launch has given up its hold on the store.
    window.TimerStartTimer();  // the launch lets the store go

    // The Restore of the chosen shard asks about its own game directory.
    QString asked;
    test::ModalScript script;
    script.then([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QString done;
    script.then(test::clickOkOfMessageBox(&done));
    EXPECT_EQ(script.run([&] { child<QAction>(&window, "RestoreGameFiles1")->trigger(); }), 2);
    EXPECT_NE(asked.toStdString().find(alphaOptions.gameDir), std::string::npos)
        << asked.toStdString();
    EXPECT_NE(done.toStdString().find(alphaOptions.gameDir), std::string::npos)
        << done.toStdString();
    EXPECT_EQ(dir.read("own/map.mul"), "own game's map");
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
}

TEST_F(ShardOptionsWindow, ADamagedSideFileIsNamedAndNothingChanges) {
    const std::string damaged = "[shards.Alpha]\n\nargument = '-ip'\n";
    dir.write("ShardOptions.toml", damaged);
    const std::string says = "The shard options file " + dir.file("ShardOptions.toml") +
                             " is damaged at line 3: argument must be a list of texts";
    pick("Alpha");
    // These commands need the chosen shard's options, and each has to stop at the message before
    // it opens an editor, removes the record or copies a file.
    for (const char* button : {"BBEditShard", "BBDeleteShard", "BBStart"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(messageOf(button).value_or("").toStdString(), says);
    }
    EXPECT_EQ(dir.read("ShardOptions.toml"), damaged);
    EXPECT_EQ(dir.read("Shards.zem"), shardList);
    EXPECT_EQ(chooser()->names().size(), 4u);
    EXPECT_EQ(dir.read("game/map.mul"), "the game's map");
    EXPECT_FALSE(child<QTimer>(&window, "TimerStart")->isActive());
}

}  // namespace
}  // namespace corvane
