#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "core/LaunchSequence.h"
#include "core/LockWait.h"
#include "core/Shard.h"
#include "ui/LockWaitBox.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPixmap;
class QPushButton;
class QTimer;

namespace corvane {

class FontWarmUp;
class Gauge;
class LoopTimer;
class PictureButton;
class ShardChooser;
class ShardListLock;
struct VerifyReport;
namespace archive {
class ImportArea;
struct PreparedImport;
}  // namespace archive

// The main window: the shard chooser with Add, Edit and Delete, Start with its
// gauge, the close-after-start box and the menu. Its first activation does the
// program's start-up work, and makes the window the one that shows this
// process's waits for other Corvanes.
class TForm01 : public QMainWindow, public LockWaitObserver {
    Q_OBJECT
public:
    explicit TForm01(QWidget* parent = nullptr);
    // The window program's main window: what needs no text (the menu, the
    // Start emblem) is built while `fonts` reads the fonts' configuration,
    // the rest once it is read.
    explicit TForm01(FontWarmUp& fonts);
    ~TForm01() override;

    // Event handlers and the hidden buttons' actions, callable by other handlers.
    void FormActivate();
    void FormClose();
    void CBShardNamesChange();
    void BBDeleteShardClick();
    void BBAddShardClick();
    void BBEditShardClick();
    void Exit1Click();
    void Configuration1Click();
    void BBLoadShardsClick();
    void BBSaveShardsClick();
    void BBCaricaLinguaClick();
    void Help2Click();
    void About1Click();
    void BBStartClick();
    void TimerStartTimer();
    // Writes a desktop shortcut that starts the chosen shard.
    void CreateShortcut1Click();
    void RestoreGameFiles1Click();
    // Compares the chosen shard's files with the game files and offers to
    // copy again those that differ.
    void VerifyGameFiles1Click();
    // Imports a shard from an archive the player chooses (see importArchive).
    void ImportArchive1Click();
    // Replaces the chosen shard's files with those of an archive.
    void UpdateFromArchive1Click();
    // Writes the chosen shard to a zip.
    void ExportShard1Click();
    // Unpacks `archive` and opens the shard editor filled in for the new
    // shard; its OK adds the shard, its Cancel removes what was unpacked. An
    // archive for a shard that exists updates that shard, once confirmed.
    void importArchive(const std::string& archive);
    // Another Corvane changed the shard list: the window takes it in as soon
    // as no handler runs (see takeInShardList).
    void takeInShardListSoon();

    bool waiting(LockedThing thing, const std::string& subject,
                 std::chrono::milliseconds waited) override;
    void waitEnded() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // An archive dropped on the window is imported.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm01(FontWarmUp* fonts, QWidget* parent);
    void createControls(const QPixmap& emblem);
    void createMenu();
    void firstActivation();
    void settingsSteps();
    void firstRun();
    void restoreSteps();
    // The chosen shard's record; null, after saying `noShard`, when no shard
    // is chosen.
    ShardType* chosenShard(OwnText noShard);
    // Says that another Corvane kept a lock for the whole wait, so that
    // nothing was done; a wait the player gave up needs no word.
    void showLockBusy(const LockBusy& busy);
    // The shard list as other Corvanes may have changed it since the window
    // last read or wrote it, read under `lock`: the registry and the chooser
    // become the file's (what Starts of this run listed carried over), the
    // chosen shard stays chosen. Every change of the list by the window
    // takes it in first, under the same lock as its save.
    void takeInShardList(const ShardListLock& lock);
    // Makes `written`, the list as just written, the window's.
    void adoptShardList(const ShardRegistry& written);
    // Shows the main gauge's progress through a copy loop.
    CopyProgress gaugeProgress();
    void repairGameFiles(const VerifyReport& report);
    // Replaces the files of `shard` with those of the archive `prepared`.
    void updateFromArchive(ShardType& shard, const archive::ImportArea& area,
                           const archive::PreparedImport& prepared);
    // Runs an import's `work`, showing why nothing was unpacked when it fails.
    void withImport(const std::string& file, const std::function<void()>& work);

    QGroupBox* GBShard;
    ShardChooser* CBShardNames;
    QPushButton* BBAddShard;
    QPushButton* BBEditShard;
    QPushButton* BBDeleteShard;
    PictureButton* BBStart;
    Gauge* GFileFatti;
    QCheckBox* CBCloseOnStart;
    QPushButton* BBSaveShards;
    QPushButton* BBLoadShards;
    QPushButton* BBCaricaLingua;
    LoopTimer* TimerStart;

    QMenu* File1;
    QMenu* Option1;
    QMenu* Help1;
    QAction* Exit1;
    QAction* CreateShortcut1;
    QAction* RestoreGameFiles1;
    QAction* VerifyGameFiles1;
    QAction* ImportArchive1;
    QAction* UpdateFromArchive1;
    QAction* ExportShard1;
    QAction* Configuration1;
    QAction* Help2;
    QAction* N1;
    QAction* About1;

    // The shard list file as this window last read or wrote it.
    ShardRegistry m_listSeen;
    bool m_takeInPending = false;
    // The game directory's store, held by a Start from its plan until its
    // client is launched.
    std::shared_ptr<const StoreLock> m_launchHold;
    LockWaitBox m_waitBox;
};

// The command that the start timer runs: set by every Start.
extern std::string LaunchCommand;
// Our own: what the shard's options add to that command, set with it.
extern os::LaunchOptions LaunchCommandOptions;

}  // namespace corvane
