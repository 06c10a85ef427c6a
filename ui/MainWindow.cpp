/*
 * Builds the main window, where the player keeps a list of shards and starts the client on one of
 * them. The first activation sets BaseDir, which the file steps need, then loads the list and the
 * settings. The registry Form00->Shards and the chooser change together, while m_listSeen holds
 * the list as last read or written, so that another Corvane's change is noticed. Add and Edit
 * leave the list unlocked while their dialog is open, then lock it, take in the disk's version,
 * change it and save. Start copies files and arms TimerStart, whose tick does the launch.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "archive/ArchiveMessages.h"
#include "core/Credits.h"
#include "core/GameStore.h"
#include "core/LaunchSequence.h"
#include "core/ShardListLock.h"
#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/Shortcut.h"
#include "storage/SettingsFiles.h"
#include "storage/ShardListChange.h"
#include "storage/ShardListFile.h"
#include "storage/StaleSaves.h"
#include "ui/AboutBox.h"
#include "ui/ArchiveBoxes.h"
#include "ui/ConfigDialog.h"
#include "ui/FontWarmUp.h"
#include "ui/Handlers.h"
#include "ui/HelpViewer.h"
#include "ui/LanguageChooser.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/ShardEditor.h"
#include "ui/ShardOptionsSteps.h"
#include "ui/StorableTexts.h"
#include "ui/VerifyBoxes.h"
#include "ui/WindowDesign.h"
#include "ui/WindowPreload.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/LoopTimer.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {

// Handed from BBStartClick to TimerStartTimer together with the options below. A second Start
// before the tick overwrites both, so the one timer launches the latest choice.
std::string LaunchCommand;
os::LaunchOptions LaunchCommandOptions;

namespace {

QString ownText(OwnText id, const OwnTextSet& texts) {
    const std::string_view text = texts[id];
    return toQString(text);
}

// Keeps the registry's order, repeated names included.
std::vector<std::string> namesOf(const ShardRegistry& shards) {
    std::vector<std::string> names;
    names.reserve(shards.size());
    for (const ShardType& shard : shards) {
        names.push_back(shard.Name);
    }
    return names;
}

// The lines of a report, one under the other: a box of many lines would not
// fit on the screen, so the first ones, then "...".
std::string joinLines(const std::vector<std::string>& lines) {
    // The loop runs one step past this count, and that step writes the "...". A report of 25 lines
    // gives 20 lines and "...", while one of exactly 20 ends without it.
    constexpr std::size_t Shown = 20;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i <= Shown; ++i) {
        text += (i == 0 ? "" : "\n") + (i < Shown ? lines[i] : std::string("..."));
    }
    return text;
}

// Removes what killed saves left beside the data files, under the shard
// list's lock, so that a save another Corvane is making meanwhile keeps its
// new file. A data directory where no lock can be made (read-only) has no
// other writer either; one whose list is being changed is left for later.
void removeStaleSavesHere(const std::string& dataDir) {
    // An optional declared outside the try, so that a lock that was made lasts until the removal
    // below has finished. It stays empty when the lock file could not be made.
    std::optional<ShardListLock> lock;
    try {
        // A wait of zero: this runs during the first activation, which should not stand still for
        // a cleanup that can be done another time.
        lock.emplace(dataDir, std::chrono::milliseconds(0));
    } catch (const LockBusy&) {
        return;
    } catch (const IoError&) {
    }
    removeStaleSaves(dataDir);
}

// The type is checked before the cast, because eventFilter passes in events of other kinds too.
// Both the main Enter key and the keypad's count.
bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Without a FontWarmUp there is nothing to wait for, so the controls are made at once.
TForm01::TForm01(QWidget* parent) : TForm01(nullptr, parent) {}

TForm01::TForm01(FontWarmUp& fonts) : TForm01(&fonts, nullptr) {}

// The work that needs no fonts comes first, so that a font warm-up still running overlaps with it.
// The wait stands just before createControls, the first step that measures text.
TForm01::TForm01(FontWarmUp* fonts, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form01"));
    setWindowTitle(QStringLiteral("Form01"));
    setToolWindowLook(this);
    setFont(designFont());
    // Nothing here measures text until the controls.
    createMenu();
    const QPixmap emblem = startEmblem();
    if (fonts != nullptr) {
        fonts->waitForFonts();
    }
    createControls(emblem);
    // Ties the window to its layout's size: the fixed client area plus the menu bar. The player
    // cannot resize it, which is why the controls can stand at fixed coordinates.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A provisional place; firstActivation centres the window.
    move(195, 119);
    setAcceptDrops(true);
    new ActivationHook(this, [this] { FormActivate(); });
}

// The observer is registered in firstActivation, right after BaseDir is set, so an empty BaseDir
// means there is none to take back. Left registered, it would point at a destroyed window.
TForm01::~TForm01() {
    if (Form00 != nullptr && !Form00->BaseDir.empty()) {
        setLockWaitObserver(nullptr);
    }
}

// Makes the controls at their designed coordinates, which count from the parent: those in GBShard
// from the group box, the others from the client area. The signals are connected last, so no
// handler can run while a control it uses is still missing.
void TForm01::createControls(const QPixmap& emblem) {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(353, 286);
    setCentralWidget(client);

    GBShard = place(new QGroupBox(QStringLiteral("Shard"), client), "GBShard", 16, 0, 329, 97);
    CBShardNames = place(new ShardChooser(GBShard), "CBShardNames", 8, 40, 169, 21);
    BBAddShard = place(new QPushButton(QStringLiteral("Add a Shard"), GBShard), "BBAddShard", 184,
                       16, 129, 25);
    BBEditShard = place(new QPushButton(QStringLiteral("Edit this Shard"), GBShard), "BBEditShard",
                        184, 40, 129, 25);
    BBDeleteShard = place(new QPushButton(QStringLiteral("Delete this Shard"), GBShard),
                          "BBDeleteShard", 184, 64, 129, 25);
    BBStart = place(new PictureButton(client), "BBStart", 88, 104, 169, 105);
    BBStart->setText(QStringLiteral("Start"));
    BBStart->setIcon(emblem);
    BBStart->setIconSize(QSize(52, 75));
    BBStart->setDefault(true);  // drawn with the default-button frame; Enter: see below
    GFileFatti = place(new Gauge(client), "GFileFatti", 88, 216, 169, 25);
    GFileFatti->hide();
    CBCloseOnStart = place(new QCheckBox(QStringLiteral("Close On Corvane"), client),
                           "CBCloseOnStart", 16, 256, 313, 17);

    // Hidden buttons that name operations of the window.
    BBSaveShards = place(new QPushButton(client), "BBSaveShards", 16, 136, 67, 25);
    BBLoadShards = place(new QPushButton(client), "BBLoadShards", 16, 168, 67, 25);
    BBCaricaLingua = place(new QPushButton(client), "BBCaricaLingua", 16, 104, 67, 25);
    for (QPushButton* hidden : {BBSaveShards, BBLoadShards, BBCaricaLingua}) {
        hidden->hide();
    }

    // Made here but left unarmed: BBStartClick enables it once the files are copied, and
    // TimerStartTimer disables it after one tick.
    TimerStart = new LoopTimer(this);
    TimerStart->setObjectName(QStringLiteral("TimerStart"));
    TimerStart->setInterval(5000);

    // Each call places its second control after its first, so the pairs have to be chained in this
    // order to give one path from the chooser to the check box.
    setTabOrder(CBShardNames, BBAddShard);
    setTabOrder(BBAddShard, BBEditShard);
    setTabOrder(BBEditShard, BBDeleteShard);
    setTabOrder(BBDeleteShard, BBStart);
    setTabOrder(BBStart, CBCloseOnStart);

    // The slots go through handler(), which shows their exceptions instead of letting them reach
    // Qt and counts them as running. takeInShardListSoon relies on that count, so a slot connected
    // directly could have the registry replaced under it.
    connect(CBShardNames, &ShardChooser::changed, this,
            handler(this, &TForm01::CBShardNamesChange));
    connect(BBDeleteShard, &QPushButton::clicked, this,
            handler(this, &TForm01::BBDeleteShardClick));
    connect(BBAddShard, &QPushButton::clicked, this, handler(this, &TForm01::BBAddShardClick));
    connect(BBEditShard, &QPushButton::clicked, this, handler(this, &TForm01::BBEditShardClick));
    connect(BBSaveShards, &QPushButton::clicked, this, handler(this, &TForm01::BBSaveShardsClick));
    connect(BBLoadShards, &QPushButton::clicked, this, handler(this, &TForm01::BBLoadShardsClick));
    connect(BBCaricaLingua, &QPushButton::clicked, this,
            handler(this, &TForm01::BBCaricaLinguaClick));
    connect(BBStart, &QPushButton::clicked, this, handler(this, &TForm01::BBStartClick));
    connect(TimerStart, &QTimer::timeout, this, handler(this, &TForm01::TimerStartTimer));

    // The chooser must not swallow Enter: it presses Start.
    CBShardNames->lineEdit()->installEventFilter(this);
}

// Builds the menus with English captions, which stay until BBCaricaLinguaClick puts in those of
// the current language. The items are kept in members for that reason.
void TForm01::createMenu() {
    menuBar()->setObjectName(QStringLiteral("MMMenu"));
    const auto menu = [this](const char* name, const QString& caption) {
        QMenu* created = menuBar()->addMenu(caption);
        created->setObjectName(QLatin1String(name));
        // The menu and its action are two objects, so the action gets a name of its own: File1 has
        // the action File1Action.
        created->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
        return created;
    };
    const auto item = [this](QMenu* owner, const char* name, const QString& caption,
                             void (TForm01::*action)()) {
        QAction* created = owner->addAction(caption);
        created->setObjectName(QLatin1String(name));
        // A null action makes an item that does nothing when chosen; connecting it would leave
        // handler() with no method to call.
        if (action != nullptr) {
            connect(created, &QAction::triggered, this, handler(this, action));
        }
        return created;
    };
    File1 = menu("File1", QStringLiteral("File"));
    Exit1 = item(File1, "Exit1", QStringLiteral("Exit"), &TForm01::Exit1Click);
    // Our own items come after the designed one.
    File1->addSeparator();
    CreateShortcut1 =
        item(File1, "CreateShortcut1", ownText(OwnText::CreateShortcutItem, EnglishOwnTexts),
             &TForm01::CreateShortcut1Click);
    RestoreGameFiles1 =
        item(File1, "RestoreGameFiles1", ownText(OwnText::RestoreItem, EnglishOwnTexts),
             &TForm01::RestoreGameFiles1Click);
    VerifyGameFiles1 =
        item(File1, "VerifyGameFiles1", ownText(OwnText::VerifyItem, EnglishOwnTexts),
             &TForm01::VerifyGameFiles1Click);
    File1->addSeparator();
    ImportArchive1 = item(File1, "ImportArchive1", ownText(OwnText::ImportItem, EnglishOwnTexts),
                          &TForm01::ImportArchive1Click);
    UpdateFromArchive1 =
        item(File1, "UpdateFromArchive1", ownText(OwnText::UpdateItem, EnglishOwnTexts),
             &TForm01::UpdateFromArchive1Click);
    ExportShard1 = item(File1, "ExportShard1", ownText(OwnText::ExportItem, EnglishOwnTexts),
                        &TForm01::ExportShard1Click);
    Option1 = menu("Option1", QStringLiteral("Option"));
    Configuration1 = item(Option1, "Configuration1", QStringLiteral("Configuration"),
                          &TForm01::Configuration1Click);
    Help1 = menu("Help1", QStringLiteral("Help"));
    Help2 = item(Help1, "Help2", QStringLiteral("Help"), &TForm01::Help2Click);
    N1 = Help1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    About1 = item(Help1, "About1", QStringLiteral("About"), &TForm01::About1Click);
}

void TForm01::FormActivate() {
    // An empty BaseDir marks the first activation. firstActivation fills it before anything else,
    // so an activation that arrives while one of its dialogs is open does not begin the same steps
    // again.
    if (Form00->BaseDir.empty()) {
        firstActivation();
    }
    restoreSteps();
}

// The order matters: the paths below are built on BaseDir, the lock observer must be in place
// before a step that may wait for a lock, and the list must be loaded before restoreSteps looks up
// the last shard in it.
void TForm01::firstActivation() {
    Form00->BaseDir = path::withTrailingSeparator(os::currentDirectory());
    setLockWaitObserver(this);
    centreOnScreen(this);
    removeStaleSavesHere(Form00->BaseDir);
    BBLoadShardsClick();
    settingsSteps();
    // Nothing is selected after loading, so this turns Edit and Delete off.
    CBShardNamesChange();
}

// Chooses the language by what the configuration file gave. A missing file leads to the first-run
// questions, an empty one leaves the captions as they were built, and one that was read has its
// language applied.
void TForm01::settingsSteps() {
    ReadCurrentFile();
    switch (ReadConfigFile()) {
        case ConfigFileOutcome::NotOpened:
            firstRun();
            break;
        case ConfigFileOutcome::Empty:
            break;
        case ConfigFileOutcome::Read:
            // The language is made current first, because the caption step that follows reads its
            // texts from the current language.
            Form00->BBApplicaLinguaCorrenteClick();
            BBCaricaLinguaClick();
            break;
    }
}

// No configuration yet: ask for the language, then for the configuration.
void TForm01::firstRun() {
    // The chooser writes Config.Language as soon as a line is selected. Closed without a
    // selection, it leaves the language as it was.
    TForm06 chooser(this);
    chooser.exec();  // a choice is stored at once, so the result does not matter
    Form00->BBApplicaLinguaCorrenteClick();
    // Accepting this dialog is what writes the configuration file and puts the window's captions
    // in the chosen language.
    Configuration1Click();
}

// The saved close-after-start flag and the last shard started. The selection
// runs no change event, so Edit and Delete keep their state.
void TForm01::restoreSteps() {
    CBCloseOnStart->setChecked(Form00->Current.closeOnStart());
    const int last = CBShardNames->indexOf(Form00->Current.LastShard.text());
    // A last shard that is no longer in the list gives a negative index, and the chooser then
    // stays as it is.
    if (last >= 0) {
        CBShardNames->selectIndex(last);
    }
}

void TForm01::FormClose() {
    WriteCurrentFile();
}

// A cancelled dialog changes neither the file nor the captions. The file is written before the
// language is applied, so a failed write leaves the window in its old language, with the error
// shown by the handler.
void TForm01::Configuration1Click() {
    TForm02 dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    WriteConfigFile();
    Form00->BBApplicaLinguaCorrenteClick();
    BBCaricaLinguaClick();
}

void TForm01::closeEvent(QCloseEvent* event) {
    // A failure to write the current file is shown, and the close is then refused, so the player
    // can put the cause right and close again.
    if (runHandler([this] { FormClose(); })) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm01::keyPressEvent(QKeyEvent* event) {
    if (!isEnterKey(event)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Enter presses the focused push button, else the default button, Start.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    (focused != nullptr ? focused : BBStart)->click();
}

// Sees the keys of the chooser's edit line before the line does. Returning true ends the event
// there, so one Enter cannot both start the shard and act in the line.
bool TForm01::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CBShardNames->lineEdit() && isEnterKey(event)) {
        BBStart->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Edit and Delete need a shard to work on. The chooser's signal leads here, and so do direct calls
// after steps that change the selection without a signal.
void TForm01::CBShardNamesChange() {
    const bool selected = CBShardNames->hasSelection();
    BBEditShard->setEnabled(selected);
    BBDeleteShard->setEnabled(selected);
}

void TForm01::BBDeleteShardClick() {
    if (!CBShardNames->hasSelection()) {
        showMessage(QStringLiteral("You must choose the shard to delete first"));
        return;
    }
    // Asked before anything changes: the last step has to remove the shard's options too, and
    // finding them unreadable only then would leave the shard gone and its options behind.
    if (!shardOptionsReadableOrSaySo()) {
        return;
    }
    // Held until the method returns, so the fresh read, the removal, the save and the options step
    // form one change that no other Corvane can interleave with.
    const ShardListLock lock(Form00->BaseDir);
    takeInShardList(lock);
    if (!CBShardNames->hasSelection()) {
        return;  // another Corvane deleted it already
    }
    // A copy, because the selection it comes from is removed below while the name is still needed
    // for the options.
    const std::string name = CBShardNames->selectedName();
    // The registry position is looked up by name, since the chooser's index need not be the
    // registry's.
    if (const auto position = Form00->Shards.indexOf(name)) {
        Form00->Shards.removeAt(*position);
    }
    CBShardNames->removeSelected();
    BBSaveShardsClick();
    forgetOptionsOf(lock, name);
}

// Setup carries the data both ways: the editor is opened on a reset EditShard and empty options,
// and its result is read back from there after OK. TakenNames holds the names in the chooser at
// that moment.
void TForm01::BBAddShardClick() {
    SetupType& setup = Form00->Setup;
    ResetShard(setup.EditShard);
    setup.EditOptions = {};
    setup.TakenNames = CBShardNames->names();
    TForm05 editor(this);
    if (editor.exec() != QDialog::Accepted) {
        return;
    }
    // Locked only after OK, so that an editor left open does not keep other Corvanes from the
    // list.
    const ShardListLock lock(Form00->BaseDir);
    // The fresh list comes in before the append; otherwise saving would write back the older list
    // and lose what another Corvane added meanwhile.
    takeInShardList(lock);
    CBShardNames->selectIndex(CBShardNames->addName(setup.EditShard.Name));
    ShardType added;
    CopyShardFields(setup.EditShard, added);
    // The file list is copied in a step of its own, beside CopyShardFields; Edit and the import do
    // the same.
    added.Files = setup.EditShard.Files;
    Form00->Shards.append(std::move(added));
    BBSaveShardsClick();
    // The empty name says that there is no earlier shard whose options these were; Edit passes the
    // old name here.
    storeEditedOptions(lock, {});
}

// Works on a copy in Setup, so cancelling leaves the registry untouched. After OK the record is
// found again in the fresh list, overwritten, and listed under its new name.
void TForm01::BBEditShardClick() {
    if (!CBShardNames->hasSelection()) {
        return;
    }
    SetupType& setup = Form00->Setup;
    ResetShard(setup.EditShard);
    ShardType* shard = Form00->Shards.FindShard(CBShardNames->selectedName());
    if (shard == nullptr) {
        return;  // the chooser lists exactly the registry's names
    }
    // Copied because the record may be replaced before it is looked up again, and because the
    // options step needs the name from before a rename.
    const std::string editedName = shard->Name;
    const auto options = shardOptionsOrSaySo(editedName);
    if (!options) {
        return;
    }
    setup.EditOptions = *options;
    CopyShardFields(*shard, setup.EditShard);
    setup.EditShard.Files = shard->Files;
    setup.TakenNames.clear();
    TForm05 editor(this);
    if (editor.exec() != QDialog::Accepted) {
        return;
    }
    const ShardListLock lock(Form00->BaseDir);
    takeInShardList(lock);
    // takeInShardList may have assigned a whole new registry, which leaves the earlier pointer
    // dangling, so the record is looked up again by its old name.
    shard = Form00->Shards.FindShard(editedName);
    if (shard == nullptr) {
        // Another Corvane deleted it meanwhile: the edit makes it anew.
        Form00->Shards.append(ShardType{});
        // The address is taken after the append, which may move the records.
        shard = &Form00->Shards[Form00->Shards.size() - 1];
    } else if (CBShardNames->hasSelection()) {
        // The old name goes first, and the name as edited is added below; without this a renamed
        // shard would be listed twice.
        CBShardNames->removeSelected();
    }
    CopyShardFields(setup.EditShard, *shard);
    shard->Files = setup.EditShard.Files;
    CBShardNames->selectIndex(CBShardNames->addName(shard->Name));
    BBSaveShardsClick();
    storeEditedOptions(lock, editedName);
}

void TForm01::Exit1Click() {
    // Goes through closeEvent, so the current file is written on this way out too.
    close();
}

// Fills the registry and the chooser from a list read ahead, if there is one, else from the file.
// Both ways end with m_listSeen equal to what was loaded, the mark by which later changes on disk
// are recognised.
void TForm01::BBLoadShardsClick() {
    CBShardNames->clearAll();
    const std::string path = Form00->BaseDir + std::string(ShardListFileName);
    std::optional<PreloadedShardList> preloaded;
    // The list read ahead is taken only while the registry is empty. A later load has to read the
    // file again to see what changed since.
    if (Form00->Shards.empty()) {
        preloaded = takePreloadedShardList(Form00->BaseDir);
    }
    if (preloaded) {
        Form00->Shards = std::move(preloaded->shards);
        CBShardNames->setSortedNames(namesOf(Form00->Shards), preloaded->texts, preloaded->order);
        m_listSeen = Form00->Shards;
        // Raised only now, after the registry, the chooser and m_listSeen have their contents, so
        // the shards read before the failure stay usable while the error is shown.
        if (preloaded->failure) {
            std::rethrow_exception(preloaded->failure);
        }
        return;
    }
    // The chooser lists whatever was loaded, also when a read fails part-way.
    const auto listLoaded = qScopeGuard([this] {
        CBShardNames->setNames(namesOf(Form00->Shards));
        m_listSeen = Form00->Shards;
    });
    loadShardList(path, Form00->Shards);
}

// Writes the whole registry, so a caller must have taken in the disk's list under the lock first,
// as Add, Edit and Delete do.
void TForm01::BBSaveShardsClick() {
    saveShardList(Form00->BaseDir + std::string(ShardListFileName), Form00->Shards);
    // Without this, the next takeInShardList would see the window's own save as a change by
    // another Corvane. A save that throws leaves the mark as it was.
    m_listSeen = Form00->Shards;
}

void TForm01::takeInShardListSoon() {
    // A handler may hold a record of the registry, or a dialog a name of the
    // chooser: the list is taken in between handlers only. Before the first
    // activation there is nothing to take in yet.
    if (Form00 == nullptr || Form00->BaseDir.empty()) {
        return;
    }
    if (runningHandlers() > 0 || QApplication::activeModalWidget() != nullptr) {
        // The flag keeps this branch to one waiting timer, however many calls arrive. The timer
        // clears it and asks again, so a dialog open for one second is checked about five times.
        if (!m_takeInPending) {
            m_takeInPending = true;
            QTimer::singleShot(200, this, [this] {
                m_takeInPending = false;
                takeInShardListSoon();
            });
        }
        return;
    }
    runHandler([this] {
        try {
            // Does not wait for the lock: no player asked for this step, so a busy list is tried
            // again 200 ms later instead of holding up the window or opening the wait box.
            const ShardListLock lock(Form00->BaseDir, std::chrono::milliseconds(0));
            takeInShardList(lock);
        } catch (const LockBusy&) {
            m_takeInPending = false;
            QTimer::singleShot(200, this, [this] { takeInShardListSoon(); });
        }
    });
}

// The caller's lock keeps the file still during the read. The comparison is with m_listSeen and
// not with Form00->Shards, because adoptShardList passes the registry through withStartedFiles,
// and it may therefore differ from the disk.
void TForm01::takeInShardList(const ShardListLock& lock) {
    ShardRegistry onDisk = readShardListUnder(lock);
    if (onDisk != m_listSeen) {
        adoptShardList(onDisk);
    }
}

// Replaces the registry and the chooser's names while keeping what the player had there. Pointers
// and references into the old registry are dead afterwards.
void TForm01::adoptShardList(const ShardRegistry& written) {
    m_listSeen = written;
    Form00->Shards = withStartedFiles(written, Form00->Shards);
    // Selection and typed text are read before setNames replaces the chooser's contents. The name
    // is remembered and not the index, which may belong to another shard in the new list.
    const bool selected = CBShardNames->hasSelection();
    const std::string chosen = selected ? CBShardNames->selectedName() : std::string();
    const QString typed = CBShardNames->currentText();
    CBShardNames->setNames(namesOf(Form00->Shards));
    if (const int index = selected ? CBShardNames->indexOf(chosen) : -1; index >= 0) {
        CBShardNames->selectIndex(index);
    } else {
        // Reached in two cases. If the chosen shard is gone, its name is cleared from the edit
        // line; if nothing was chosen, the half-typed text comes back.
        CBShardNames->setEditText(selected ? QString() : typed);
    }
    // Selecting by index runs no change event, so Edit and Delete are brought up to date by hand.
    CBShardNamesChange();
}

// Puts the current language's texts on the window. The language must have been applied to Form00
// before, as both callers do.
void TForm01::BBCaricaLinguaClick() {
    setWindowTitle(uiText(Text::MainCaption));
    GBShard->setTitle(uiText(Text::ShardGroup));
    CBShardNames->setUnselectedText(uiText(Text::NoShardChosen));
    BBAddShard->setText(uiText(Text::AddShard));
    BBEditShard->setText(uiText(Text::EditShard));
    BBDeleteShard->setText(uiText(Text::DeleteShard));
    BBStart->setText(uiText(Text::StartCaption));
    CBCloseOnStart->setText(uiText(Text::CloseAfterStart));
    File1->menuAction()->setText(uiText(Text::FileMenu));
    Option1->menuAction()->setText(uiText(Text::OptionMenu));
    Help1->menuAction()->setText(uiText(Text::HelpMenu));
    Exit1->setText(uiText(Text::ExitItem));
    Configuration1->setText(uiText(Text::ConfigurationItem));
    Help2->setText(uiText(Text::HelpItem));
    About1->setText(uiText(Text::AboutItem));
    // The captions from here on come from Form00's own texts and not from uiText; createMenu took
    // their first English versions from the same kind of set.
    CreateShortcut1->setText(ownText(OwnText::CreateShortcutItem, Form00->ownTexts()));
    RestoreGameFiles1->setText(ownText(OwnText::RestoreItem, Form00->ownTexts()));
    VerifyGameFiles1->setText(ownText(OwnText::VerifyItem, Form00->ownTexts()));
    ImportArchive1->setText(ownText(OwnText::ImportItem, Form00->ownTexts()));
    UpdateFromArchive1->setText(ownText(OwnText::UpdateItem, Form00->ownTexts()));
    ExportShard1->setText(ownText(OwnText::ExportItem, Form00->ownTexts()));
}

void TForm01::Help2Click() {
    TForm07 viewer(this);
    viewer.exec();
}

void TForm01::About1Click() {
    Form00->Setup.AboutName = credits::ScrambledName;
    Form00->Setup.AboutNick = credits::ScrambledNick;
    Form00->Setup.AboutWeb = credits::ScrambledWeb;
    TForm04 about(this);
    about.exec();
}

// Copies the chosen shard's files into its game directory and arms the launch. The launch itself
// comes with the timer's tick, so control returns to the player in between.
void TForm01::BBStartClick() {
    // Declared outside the block because the report is made after it, when the keeper has already
    // restored the current directory.
    CopyOutcome copied;
    {
        const CurrentDirectoryKeeper keeper;  // restored however Start ends
        if (!CBShardNames->hasSelection()) {
            showMessage(QStringLiteral("You must choose a shard first"));
            return;
        }
        // The pointer is used until the launch is armed, although a wait for a lock handles events
        // meanwhile. It holds because takeInShardListSoon puts off replacing the registry while
        // this handler is counted as running.
        ShardType* shard = Form00->Shards.FindShard(CBShardNames->selectedName());
        if (shard == nullptr) {
            return;
        }
        const auto options = shardOptionsOrSaySo(shard->Name);
        if (!options) {
            return;
        }
        const std::string gameDir = gameDirectoryFor(*Form00, *options);
        try {
            // m_launchHold is passed in to outlive this call: it belongs to the game directory in
            // use and is let go in TimerStartTimer, after the client has been launched.
            copied = copyShardFiles(*Form00, *shard, gameDir, CBCloseOnStart->isChecked(),
                                    gaugeProgress(), &m_launchHold);
        } catch (const LockBusy& busy) {
            showLockBusy(busy);
            return;
        }
        // Command and options are stored before the timer is enabled, so a tick cannot find them
        // half set.
        LaunchCommand = launchCommandFor(gameDir, *shard);
        LaunchCommandOptions = launchOptionsFor(gameDir, *shard, *options);
        // Five seconds from here to the launch.
        TimerStart->setInterval(5000);
        TimerStart->setEnabled(true);
    }
    // A file that could not be copied leaves the wrong shard's file in the
    // game directory, and game files kept aside want the player's eye: say
    // so. The launch is armed and the directory restored already, so a box
    // left open neither delays nor changes the launch, which ends the box
    // when it closes the program.
    if (const std::string report = startReport(copied, Form00->ownTexts()); !report.empty()) {
        showMessage(toQString(report));
    }
}

// Returns a callback tied to this window, for use while the window exists. The call with `done` at
// 0 sets up and shows the gauge, and later calls just move it.
CopyProgress TForm01::gaugeProgress() {
    return [this](std::size_t done, std::size_t total) {
        if (done == 0) {
            // Position first, so that no stale percentage is ever drawn.
            GFileFatti->setPosition(0);
            // One more than the total, so a finished copy does not fill the gauge: with 4 files
            // the maximum is 5, and the last file leaves it at four fifths.
            GFileFatti->setMaximum(static_cast<int>(total) + 1);
            GFileFatti->show();
        }
        GFileFatti->setPosition(static_cast<int>(done));
    };
}

void TForm01::CreateShortcut1Click() {
    const OwnTextSet& texts = Form00->ownTexts();
    if (!CBShardNames->hasSelection()) {
        showMessage(ownText(OwnText::ShortcutNoShard, texts));
        return;
    }
    const std::string name = CBShardNames->selectedName();
    std::string message;
    // Caught here instead of at the handler's boundary, so that the message can name the shard
    // along with the error.
    try {
        message = formatText(texts[OwnText::ShortcutWritten],
                             {os::writeShardShortcut(name, Form00->BaseDir)});
    } catch (const std::exception& error) {
        message = formatText(texts[OwnText::ShortcutFailed], {name, error.what()});
    }
    showMessage(toQString(message));
}

// Looks at the store, asks, then restores. The question is asked without the store, so the restore
// opens it anew and reports what it really did, which can differ from the counts in the question.
void TForm01::RestoreGameFiles1Click() {
    const OwnTextSet& texts = Form00->ownTexts();
    // The chosen shard's game directory, which may be one of its own.
    std::optional<ShardOptions> options = ShardOptions{};
    // With no shard chosen the default options remain, and gameDirectoryFor works from those.
    if (CBShardNames->hasSelection()) {
        options = shardOptionsOrSaySo(CBShardNames->selectedName());
    }
    if (!options) {
        return;
    }
    const std::string gameDir = gameDirectoryFor(*Form00, *options);
    try {
        std::string question;
        {
            // The store stays free while the player reads the question.
            const GameStore store(Form00->BaseDir, gameDir);
            if (store.nothingToRestore()) {
                showMessage(toQString(restoreMessage(gameDir, {}, texts)));
                return;
            }
            question = formatText(texts[OwnText::RestoreConfirm],
                                  {std::to_string(store.originalsKept()),
                                   std::to_string(store.filesAdded()), gameDir});
        }
        // Reached with the first store already closed by the end of its block. Opening the second
        // one can find the lock busy as well, which the catch below covers.
        if (askToConfirm(toQString(question), ownText(OwnText::ConfirmOk, texts),
                         ownText(OwnText::ConfirmCancel, texts))) {
            const RestoreOutcome restored = GameStore(Form00->BaseDir, gameDir).restore();
            showMessage(toQString(restoreMessage(gameDir, restored, texts)));
        }
    } catch (const LockBusy& busy) {
        showLockBusy(busy);
    }
}

// Compares the chosen shard's files with the game directory and offers a repair. A cancelled
// verify gives only its summary, since a partial report is no basis for a repair.
void TForm01::VerifyGameFiles1Click() {
    const OwnTextSet& texts = Form00->ownTexts();
    const ShardType* shard = chosenShard(OwnText::VerifyNoShard);
    if (shard == nullptr) {
        return;
    }
    const auto options = shardOptionsOrSaySo(shard->Name);
    if (!options) {
        return;
    }
    try {
        const VerifyReport report =
            verifyWithProgressBox(*Form00, *shard, gameDirectoryFor(*Form00, *options), this);
        if (report.cancelled) {
            showMessage(toQString(verifySummary(report, shard->Name, texts)));
        } else if (askToRepair(report, shard->Name, texts, this)) {
            repairGameFiles(report);
        }
    } catch (const LockBusy& busy) {
        showLockBusy(busy);
    }
}

// Runs the free function of the same name, which has to be qualified because this method hides it.
// A busy lock is not caught here but by the caller, VerifyGameFiles1Click.
void TForm01::repairGameFiles(const VerifyReport& report) {
    const OwnTextSet& texts = Form00->ownTexts();
    // Declared outside the block so that the gauge is already hidden when the message box opens.
    // The guard in the block hides it after an exception too.
    RepairOutcome repaired;
    {
        // The gauge shows the copy; it stays for Start only when a Start is armed.
        const auto hideGauge = qScopeGuard([this] {
            if (!TimerStart->enabled()) {
                GFileFatti->hide();
            }
        });
        // The report stayed open while the store was free: the repair takes
        // its lock again and mends only what is still as the verify saw it.
        repaired = corvane::repairGameFiles(*Form00, report, gaugeProgress());
    }
    std::string message = repairDoneMessage(repaired, texts);
    if (const std::string problems = startReport(repaired.copied, texts); !problems.empty()) {
        message += '\n' + problems;
    }
    showMessage(toQString(message));
}

void TForm01::ImportArchive1Click() {
    if (const auto archive = chooseArchive(this, Form00->ownTexts())) {
        importArchive(*archive);
    }
}

void TForm01::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Takes a single local file. The size is tested first because front() needs a list that is not
    // empty.
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

// Repeats the test of dragEnterEvent, so that front() below is never asked of an empty list.
void TForm01::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    // The path is copied out as bytes, because the event and its data no longer exist when the
    // queued import runs. That import is not a slot made by handler(), so it brings its own
    // runHandler.
    const std::string archive = toBytes(QDir::toNativeSeparators(urls.front().toLocalFile()));
    // The drop's source waits for it to end: the import runs after it.
    QMetaObject::invokeMethod(
        this, [this, archive] { runHandler([&] { importArchive(archive); }); },
        Qt::QueuedConnection);
}

// Adds the archive's shard to the list, or updates the shard that already has its name. Files are
// unpacked before the editor opens but get their final folder only after OK, so each earlier
// return leaves the list as it was.
void TForm01::importArchive(const std::string& archive) {
    withImport(archive, [&] {
        const OwnTextSet& texts = Form00->ownTexts();
        const archive::ImportArea area(Form00->BaseDir);
        const archive::PreparedImport prepared = prepareWithProgressBox(archive, this, texts);
        // A name already in the list leads to a question and the update route. Declining it ends
        // the import without unpacking anything.
        if (ShardType* existing = Form00->Shards.FindShard(prepared.name)) {
            if (askToConfirm(
                    toQString(archive::updateConfirmMessage(prepared.name, archive, texts)),
                    ownText(OwnText::ConfirmOk, texts), ownText(OwnText::ConfirmCancel, texts))) {
                updateFromArchive(*existing, area, prepared);
            }
            return;
        }
        const std::string folder = area.freeFolderFor(prepared.name);
        const std::string folderPath = area.recordedPath(folder);
        if (!storableOrSaySo({folderPath})) {
            return;  // the shard list could not name the shard's folder
        }
        // Asked before the long unpacking, because the import ends by storing the shard's options.
        if (!shardOptionsReadableOrSaySo()) {
            return;
        }
        const auto unpacked = unpackWithProgressBox(area, prepared, this, texts);
        showMessage(
            toQString(joinLines(archive::importReport(prepared, area.folderPath(folder), texts))));
        // The editor's OK adds the shard as Add does, with its checks.
        SetupType& setup = Form00->Setup;
        // The reset comes first, so that fields the archive says nothing about start from their
        // defaults and not from the shard edited last.
        ResetShard(setup.EditShard);
        setup.EditShard.Name = prepared.name;
        // An archive that names no executable leaves ExeName as the reset set it.
        if (!prepared.executable.empty()) {
            setup.EditShard.ExeName = prepared.executable;
        }
        setup.EditShard.Dir = folderPath;
        setup.EditOptions = prepared.options;
        setup.TakenNames = CBShardNames->names();
        TForm05 editor(this);
        if (editor.exec() != QDialog::Accepted) {
            return;  // what was unpacked goes with `unpacked`
        }
        ShardType added;
        CopyShardFields(setup.EditShard, added);
        added.Files = setup.EditShard.Files;
        // Works on the registry it is given, not on Form00->Shards, so it can be applied to the
        // list as it is on disk at that moment. The resulting list is what adoptShardList then
        // takes in.
        const ShardListEdit append = [&](ShardRegistry& shards) { shards.append(added); };
        // A player who pointed the shard elsewhere does without the files.
        adoptShardList(added.AllFiles && added.Dir == folderPath
                           ? unpacked->placeAs(folder, append)
                           : changeShardList(Form00->BaseDir, append));
        // adoptShardList has refilled the chooser, so the new shard is looked up by name; of
        // several equal names the last one is selected.
        CBShardNames->selectIndex(CBShardNames->lastIndexOf(added.Name));
        // The lock is a temporary that lasts for this one call. The list itself has been changed
        // by now.
        storeEditedOptions(ShardListLock(Form00->BaseDir), {});
    });
}

void TForm01::UpdateFromArchive1Click() {
    const OwnTextSet& texts = Form00->ownTexts();
    ShardType* shard = chosenShard(OwnText::UpdateNoShard);
    if (shard == nullptr) {
        return;
    }
    const auto archive = chooseArchive(this, texts);
    if (!archive) {
        return;
    }
    // `shard` is still good after the dialogs: while this handler runs, takeInShardListSoon does
    // not replace the registry.
    withImport(*archive, [&] {
        const archive::ImportArea area(Form00->BaseDir);
        updateFromArchive(*shard, area, prepareWithProgressBox(*archive, this, texts));
    });
}

// Puts the archive's files in the shard's folder and changes its record on disk. Called inside
// withImport, which turns import problems and busy locks into messages.
void TForm01::updateFromArchive(ShardType& shard, const archive::ImportArea& area,
                                const archive::PreparedImport& prepared) {
    const OwnTextSet& texts = Form00->ownTexts();
    // A shard that already lives in the import area keeps its folder; one with its files elsewhere
    // gets a free folder there. The argument of value_or is evaluated in both cases.
    const std::string folder = area.folderOf(shard.Dir).value_or(area.freeFolderFor(shard.Name));
    if (!storableOrSaySo({area.recordedPath(folder)})) {
        return;
    }
    const auto unpacked = unpackWithProgressBox(area, prepared, this, texts);
    // A copy, because adoptShardList below replaces the registry that `shard` refers to. From
    // there on only `updated` may be used.
    ShardType updated = shard;
    archive::updateShard(updated, prepared.describedExecutable, area.recordedPath(folder));
    // The record as it is in the list now: another Corvane may have changed
    // the list meanwhile. One it deleted comes back with the new files.
    adoptShardList(unpacked->placeAs(folder, [&](ShardRegistry& shards) {
        // Only the archive's part is applied to the record on disk, so other fields that another
        // Corvane changed meanwhile keep their new values.
        if (ShardType* onDisk = shards.FindShard(updated.Name)) {
            archive::updateShard(*onDisk, prepared.describedExecutable, updated.Dir);
        } else {
            shards.append(updated);
        }
    }));
    std::vector<std::string> lines = archive::importReport(prepared, updated.Dir, texts);
    // Put in front so that it stays among the lines joinLines shows, however long the report is.
    lines.insert(lines.begin(), archive::updatedMessage(updated.Name, prepared.archivePath, texts));
    showMessage(toQString(joinLines(lines)));
}

void TForm01::ExportShard1Click() {
    const OwnTextSet& texts = Form00->ownTexts();
    const ShardType* shard = chosenShard(OwnText::ExportNoShard);
    if (shard == nullptr) {
        return;
    }
    const auto options = shardOptionsOrSaySo(shard->Name);
    if (!options) {
        return;
    }
    // The suggested file name is made from the shard's name by folderNameFor, with ".zip" added. A
    // dialog closed without a choice ends the export.
    const auto zip = chooseZip(this, archive::folderNameFor(shard->Name) + ".zip", texts);
    if (!zip) {
        return;
    }
    // Two failures get messages of their own; other exceptions go on to the handler's boundary and
    // are shown there.
    try {
        const archive::ExportOutcome outcome =
            exportWithProgressBox(*shard, *options, *zip, this, texts);
        showMessage(toQString(archive::exportedMessage(shard->Name, *zip, outcome.files, texts)));
    } catch (const archive::ExportProblem& problem) {
        showMessage(toQString(archive::exportProblemMessage(problem, shard->Name, *zip, texts)));
    } catch (const LockBusy& busy) {
        showLockBusy(busy);
    }
}

// Runs one import or update and shows its known failures. `file` only serves to name the archive
// in the message; other exceptions pass through to runHandler.
void TForm01::withImport(const std::string& file, const std::function<void()>& work) {
    try {
        work();
    } catch (const archive::ImportProblem& problem) {
        showMessage(toQString(archive::importProblemMessage(problem, file, Form00->ownTexts())));
    } catch (const LockBusy& busy) {
        showLockBusy(busy);
    }
}

// The pointer leads into Form00->Shards and is good until the registry is changed or replaced.
// Callers test for null and return without a further message.
ShardType* TForm01::chosenShard(OwnText noShard) {
    if (!CBShardNames->hasSelection()) {
        showMessage(ownText(noShard, Form00->ownTexts()));
        return nullptr;
    }
    // The chooser lists exactly the registry's names.
    return Form00->Shards.FindShard(CBShardNames->selectedName());
}

void TForm01::showLockBusy(const LockBusy& busy) {
    // A player who pressed Cancel in the wait box knows why the step ended, so only a wait that
    // ran out is reported.
    if (!busy.cancelled()) {
        showMessage(toQString(lockBusyMessage(busy, Form00->ownTexts())));
    }
}

// Called again and again during a wait for a lock, with the time waited so far; false gives the
// wait up. The box appears once 300 ms have passed, so a wait of 200 ms goes by unseen.
bool TForm01::waiting(LockedThing thing, const std::string& subject,
                      std::chrono::milliseconds waited) {
    // Widgets may be used on the window's thread alone. A wait on another thread simply goes on,
    // without a box or a Cancel.
    if (QThread::currentThread() != thread()) {
        return true;  // no box but on the window's thread
    }
    // A wait for this window's own Start, armed to launch, ends with that
    // launch: the timer runs while the box is shown.
    const bool ownLaunch =
        thing == LockedThing::GameDirectory && m_launchHold && m_launchHold->gameDir() == subject;
    // The text is made anew at each call, so a box already open changes its words when the reason
    // for the wait does.
    const OwnTextSet& texts = Form00->ownTexts();
    return m_waitBox.waiting(toQString(ownLaunch ? std::string(texts[OwnText::LaunchWait])
                                                 : lockWaitMessage(thing, subject, texts)),
                             waited);
}

void TForm01::waitEnded() {
    m_waitBox.ended();
}

// The second half of Start: launches what BBStartClick stored, then lets go of the game directory,
// the timer and the gauge. The hold goes after the launch, since another Corvane could otherwise
// swap the files before the client starts.
void TForm01::TimerStartTimer() {
    launchClient(LaunchCommand, LaunchCommandOptions);
    m_launchHold.reset();           // the client runs on its shard's files: others may go on
    TimerStart->setEnabled(false);  // one arming, one launch
    GFileFatti->hide();
    // The box is read at the tick and not at Start, so the player can still change it during the
    // five seconds.
    if (CBCloseOnStart->isChecked()) {
        // The launch may come while a dialog is open: it ends as cancelled,
        // and with the main window the program ends.
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Rejecting hides the dialog, which makes the one beneath it the active modal widget,
            // so nested dialogs end from the top down. A lock wait box ends here too, and its wait
            // then counts as cancelled.
            dialog->reject();
        }
        // Takes the usual way through closeEvent, so the current file is written before the window
        // goes.
        close();
    }
}

}  // namespace corvane
