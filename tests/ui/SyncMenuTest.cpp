// The window's side of a shard's updates from its server, against nginx on
// 127.0.0.1 with manifests signed by the real minisign: File > Update this
// shard from its server, a Start that brings a subscribed shard up to date
// first (its gauge showing the download), Cancel, a failure said in a box
// after which the Start goes on, and the editor that shows and changes the
// subscription.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/FileAccess.h"
#include "storage/ShardOptionsFile.h"
#include "support/SettingsBytes.h"
#include "support/UpdateServers.h"
#include "support/WithMinisignKeys.h"
#include "support/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ShardEditor.h"
#include "ui/SubscriptionDialog.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/ShardChooser.h"
#include "update/Minisign.h"
#include "update/Publish.h"
#include "update/ShardSubscription.h"

namespace corvane {
namespace {

using test::child;
using Files = std::map<std::string, std::string>;

// The servers are shared by the tests, and each test publishes into a temporary folder of its own
// below their root, so the versions of different tests do not mix. A test publishes first, then
// calls open, which subscribes Alpha and shows the window.
class SyncMenu : public test::WithMinisignKeys<test::UiTest> {
protected:
    // This hides the base class's method of the same name, so the base one is called explicitly to
    // have the keys ready. The variable gives the program the CA file of the test servers and is
    // removed again at the end of the suite.
    static void SetUpTestSuite() {
        WithMinisignKeys::SetUpTestSuite();
        ::setenv("CORVANE_CA_CERTS", test::updateServers().certificates.caFile().c_str(), 1);
    }
    static void TearDownTestSuite() {
        WithMinisignKeys::TearDownTestSuite();
        ::unsetenv("CORVANE_CA_CERTS");
    }

    SyncMenu() : servers(test::updateServers()), site(servers.root.path()) {
        // The site's path relative to the root, as used in a URL: with the root /srv/w and the
        // site /srv/w/x1, six characters and the slash are skipped and folder is x1/.
        folder = site.path().substr(servers.root.path().size() + 1) + "/";
        dir.makeDirectory("game");
        dir.write("CV10.cfg", test::configBytes(dir.file("game/"), '\0', 0));
    }

    // Publishing writes the manifest and signing comes after it, since the signature covers the
    // manifest's bytes; a second version therefore needs its own. The source folder is temporary
    // and gone when the method returns, so the site has to hold all that the server gives out.
    void publishVersion(std::uint64_t version, const Files& files) const {
        const test::TempDir source;
        for (const auto& [name, bytes] : files) {
            source.write(name, bytes);
        }
        update::publish({source.path(), site.file("pub"), version, "Alpha", "client.exe",
                         std::chrono::hours(24)});
        keys->sign(site.file("pub/manifest.json"));
    }

    // The shard Alpha subscribed to the site, then the window open on it.
    void open(const std::string& url) {
        // The subscription is stored before the window is shown and the shard is picked, so the
        // window meets Alpha as a subscribed shard. No files come with it: the first update still
        // has them to download.
        update::subscribeShard(dir.path(), "Alpha", url,
                               update::parsePublicKey(keys->publicKey()).value());
        test::showAndActivate(&window);
        test::pickItem(chooser(), chooser()->findText(QStringLiteral("Alpha")));
    }
    std::string url() const { return servers.nginx.http2Url(folder + "pub/manifest.json"); }

    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(&window, button), Qt::LeftButton);
    }
    ShardChooser* chooser() { return child<ShardChooser>(&window, "CBShardNames"); }
    // Reads the shard's own folder in the data directory, where an update puts its files; a Start
    // then copies them from there to game/.
    std::string shardFile(const std::string& name) const {
        return os::readAll(dir.file("Shards/Alpha/" + name));
    }

    const test::UpdateServers& servers;
    const test::TempDir site;
    std::string folder;
    TForm01 window;
};

TEST_F(SyncMenu, TheFileMenuUpdatesTheChosenShardAndSaysWhatItDid) {
    publishVersion(1, {{"client.exe", "client 1"}, {"map.mul", "map"}});
    open(url());
    auto* item = child<QAction>(&window, "SyncFromServer1");
    EXPECT_EQ(item->text(), "Update this shard from its server");
    // The two files hold 11 bytes together, so the 1 MB shows that the size is rounded up and not
    // to the nearest.
    EXPECT_EQ(test::answerMessageBox([&] { item->trigger(); }).value_or(""),
              "The shard Alpha was updated to version 1: 2 files downloaded, 1 MB.");
    EXPECT_EQ(shardFile("map.mul"), "map");
    EXPECT_EQ(test::answerMessageBox([&] { item->trigger(); }).value_or(""),
              "The shard Alpha is up to date (version 1).");
    chooser()->selectIndex(-1);
    EXPECT_EQ(test::answerMessageBox([&] { item->trigger(); }).value_or(""),
              "You must choose the shard to update first");
}

TEST_F(SyncMenu, AStartUpdatesTheShardFirstAndCopiesTheNewFiles) {
    publishVersion(1, {{"client.exe", "client 1"}});
    open(url());
    // Version 2 is published after the subscription and before any update, so the Start goes
    // straight to it without version 1 having been downloaded.
    publishVersion(2, {{"client.exe", "client 2"}, {"new.mul", std::string(300000, 'n')}});
    EXPECT_FALSE(test::answerMessageBox([&] { click("BBStart"); }).has_value());
    EXPECT_EQ(dir.read("game/client.exe"), "client 2");
    EXPECT_EQ(dir.read("game/new.mul").size(), 300000u);
    EXPECT_TRUE(child<QTimer>(&window, "TimerStart")->isActive());
    // The gauge ends with the copy, as designed: one step short of full.
    EXPECT_EQ(child<Gauge>(&window, "GFileFatti")->maximum(), 3);
}

TEST_F(SyncMenu, AFailedUpdateIsSaidAndTheStartGoesOnWithTheFilesOnHand) {
    publishVersion(1, {{"client.exe", "client 1"}});
    open(url());
    // This update puts client 1 on hand; without it the Start would have no files to go on with
    // once the site is gone.
    ASSERT_TRUE(test::answerMessageBox([&] {
                    child<QAction>(&window, "SyncFromServer1")->trigger();
                }).has_value());
    std::filesystem::remove_all(site.file("pub"));
    // The failure and what follows from it are in one box, and answering it lets the Start
    // continue, so the copy and the timer are checked as after a normal Start.
    const QString said = test::answerMessageBox([&] { click("BBStart"); }).value_or("");
    EXPECT_TRUE(said.contains("could not be reached")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("The shard starts with the files it has.")) << said.toStdString();
    EXPECT_EQ(dir.read("game/client.exe"), "client 1");
    EXPECT_TRUE(child<QTimer>(&window, "TimerStart")->isActive());
}

TEST_F(SyncMenu, CancelStopsTheStartAndKeepsWhatWasDownloaded) {
    publishVersion(1, {{"client.exe", "client 1"}, {"big.mul", std::string(2 << 20, 'b')}});
    open(servers.nginx.plainUrl("slow/" + folder + "pub/manifest.json"));
    const std::string partial = dir.file("Shards/.update-Alpha/new/big.mul");
    test::ModalScript script;
    script.then({[&](QWidget* box) {
                     EXPECT_EQ(box->objectName(), "SyncProgress");
                     EXPECT_TRUE(child<Gauge>(&window, "GFileFatti")->isVisible());
                     // The handler returns first, so the download runs on for 700 ms before the
                     // cancel; the 2 MiB on the slow link have to last longer than that. With box
                     // as the context the timer is dropped if the box is gone earlier.
                     QTimer::singleShot(700, box,
                                        [box] { static_cast<QProgressDialog*>(box)->cancel(); });
                 },
                 QProgressDialog::staticMetaObject});
    EXPECT_EQ(script.run([&] { click("BBStart"); }), 1);
    EXPECT_FALSE(dir.exists("game/client.exe"));
    EXPECT_FALSE(child<QTimer>(&window, "TimerStart")->isActive());
    EXPECT_GT(os::readAll(partial).size(), 0u);
}

TEST_F(SyncMenu, TheEditorShowsTheSubscriptionAndItsUpdatesChangeIt) {
    publishVersion(1, {{"client.exe", "client 1"}});
    open(url());
    ASSERT_TRUE(test::answerMessageBox([&] {
                    child<QAction>(&window, "SyncFromServer1")->trigger();
                }).has_value());
    const std::string id = update::parsePublicKey(keys->publicKey())->idHex();
    QString line;
    QString keyId;
    QString accepted;
    QString refused;
    test::ModalScript script;
    script
        .then({[&](QWidget* editor) {
                   line = child<QLabel>(editor, "LSubscription")->toolTip();
                   // The click is put off until this handler has returned, because it opens the
                   // next modal dialog, which belongs to the script's next step.
                   test::later([editor] {
                       QTest::mouseClick(child<QPushButton>(editor, "BBUpdates"), Qt::LeftButton);
                   });
               },
               TForm05::staticMetaObject})
        .then({[&](QWidget* dialog) {
                   keyId = child<QLabel>(dialog, "LKeyId")->text();
                   accepted = child<QLabel>(dialog, "LAccepted")->text();
                   // A key that cannot be read makes OK show the refusal, the third step. The
                   // dialog stays open behind it, so the fourth step gets the same dialog again.
                   child<QLineEdit>(dialog, "EUpdateKey")->setText(QStringLiteral("RWnot-a-key"));
                   test::later([dialog] {
                       QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
                   });
               },
               SubscriptionDialog::staticMetaObject})
        .then(test::clickOkOfMessageBox(&refused))
        .then([&](QWidget* dialog) {
            // Clearing both fields is how the dialog ends a subscription. Its OK closes it, so the
            // editor is the active modal widget by the time the postponed part runs.
            child<QLineEdit>(dialog, "EUpdateUrl")->clear();
            child<QLineEdit>(dialog, "EUpdateKey")->clear();
            QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
            test::later([this] {
                auto* editor = QApplication::activeModalWidget();
                EXPECT_EQ(child<QLabel>(editor, "LSubscription")->text(),
                          "No updates from a server");
                QTest::mouseClick(child<QPushButton>(editor, "BBOk"), Qt::LeftButton);
            });
        });
    EXPECT_EQ(script.run([&] { click("BBEditShard"); }), 4);
    EXPECT_EQ(line.toStdString(), "Updates from " + url() + ", key " + id + ", version 1");
    EXPECT_EQ(keyId.toStdString(), "Key " + id);
    EXPECT_EQ(accepted, "Version accepted last: 1");
    EXPECT_TRUE(refused.startsWith("\"RWnot-a-key\" cannot be used")) << refused.toStdString();
    // The editor's OK ended the subscription.
    EXPECT_FALSE(update::subscriptionOf(readShardOptions(dir.path(), "Alpha")));
}

// The dialog's count of downloads at once shows 6 for a shard without one,
// keeps it unset when left so, takes keys within 1 to 16, and the window's
// update then downloads that many side by side (over nginx's slow link, on
// which each download of 96 KiB lasts a while).
TEST_F(SyncMenu, TheUpdatesDialogSetsTheDownloadsAtOnceThatTheUpdateTakes) {
    Files files;
    for (int i = 0; i < 4; ++i) {
        // Each of these files has its own letter, so no two have the same bytes, and 96 KiB on the
        // slow link give the downloads time to overlap.
        files["f" + std::to_string(i) + ".mul"] = std::string(96 << 10, char('a' + i));
    }
    files["client.exe"] = "client 1";
    publishVersion(1, files);
    open(servers.nginx.plainUrl("slow/" + folder + "pub/manifest.json"));
    int shown = 0;
    // Starts at a value that is neither 0 nor 6, so the later check for 0 passes only if the
    // handler has stored what the dialog left.
    unsigned leftAlone = 99;
    int typed = 0;
    test::ModalScript script;
    script
        .then({[&](QWidget* editor) {
                   test::later([editor] {
                       QTest::mouseClick(child<QPushButton>(editor, "BBUpdates"), Qt::LeftButton);
                   });
               },
               TForm05::staticMetaObject})
        .then({[&](QWidget* dialog) {
                   shown = child<QSpinBox>(dialog, "EUpdateDownloads")->value();
                   QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
                   // Postponed so that the dialog has closed and its result is in the shared
                   // state; the editor is then the active modal widget, and its button opens the
                   // dialog a second time.
                   test::later([&] {
                       leftAlone = Form00->Setup.EditOptions.updateDownloads;
                       QTest::mouseClick(
                           child<QPushButton>(QApplication::activeModalWidget(), "BBUpdates"),
                           Qt::LeftButton);
                   });
               },
               SubscriptionDialog::staticMetaObject})
        .then({[&](QWidget* dialog) {
                   auto* downloads = child<QSpinBox>(dialog, "EUpdateDownloads");
                   // "17" is more than it takes: the 7 is refused, and Up makes 1 a 2.
                   QTest::keyClick(downloads, Qt::Key_A, Qt::ControlModifier);
                   QTest::keyClicks(downloads, "17");
                   QTest::keyClick(downloads, Qt::Key_Up);
                   typed = downloads->value();
                   QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
                   test::later([] {
                       QTest::mouseClick(
                           child<QPushButton>(QApplication::activeModalWidget(), "BBOk"),
                           Qt::LeftButton);
                   });
               },
               SubscriptionDialog::staticMetaObject});
    EXPECT_EQ(script.run([&] { click("BBEditShard"); }), 3);
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(leftAlone, 0U);
    EXPECT_EQ(typed, 2);
    const ShardOptions options = readShardOptions(dir.path(), "Alpha");
    EXPECT_EQ(options.updateDownloads, 2U);
    EXPECT_TRUE(update::subscriptionOf(options));

    // The log is shared, so its length before the update marks where this update's lines begin.
    const std::size_t from = servers.nginx.settledLog().size();
    EXPECT_EQ(test::answerMessageBox([&] {
                  child<QAction>(&window, "SyncFromServer1")->trigger();
              }).value_or(""),
              "The shard Alpha was updated to version 1: 5 files downloaded, 1 MB.");
    std::vector<std::string> downloads;
    for (const std::string& line : servers.nginx.settledLog(from)) {
        if (line.find(folder + "pub/objects/") != std::string::npos) {
            downloads.push_back(line);
        }
    }
    EXPECT_EQ(downloads.size(), 5U);
    // Five downloads with a limit of 2 have to overlap in pairs: 1 would mean that they ran one
    // after the other, more than 2 that the limit was not kept.
    EXPECT_EQ(test::mostAnsweredAtOnce(downloads), 2);
}

}  // namespace
}  // namespace corvane
