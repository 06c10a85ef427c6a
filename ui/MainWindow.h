#pragma once

#include <QMainWindow>
#include <string>

#include "core/LaunchSequence.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QTimer;

namespace corvane {

class Gauge;
class LoopTimer;
class PictureButton;
class ShardChooser;
class StoreBusy;
struct VerifyReport;

// The main window: the shard chooser with Add, Edit and Delete, Start with its
// gauge, the close-after-start box and the menu. Its first activation does the
// program's start-up work.
class TForm01 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm01(QWidget* parent = nullptr);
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void firstActivation();
    void settingsSteps();
    void firstRun();
    void restoreSteps();
    // Says that another Corvane kept the game directory's store, so that
    // nothing was done.
    void showStoreBusy(const StoreBusy& busy);
    // Shows the main gauge's progress through a copy loop.
    CopyProgress gaugeProgress();
    void repairGameFiles(const VerifyReport& report);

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
    QAction* Configuration1;
    QAction* Help2;
    QAction* N1;
    QAction* About1;
};

// The command that the start timer runs: set by every Start.
extern std::string LaunchCommand;

}  // namespace corvane
