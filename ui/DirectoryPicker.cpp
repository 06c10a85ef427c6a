/*
 * Lets the player browse to a directory and pick files in it, exchanging its input and result
 * through Form00->Setup. Activation loads Setup into the controls. After that a drive change
 * redirects the directory list, and a directory change refills the file panel and, in all-files
 * mode, the list of chosen files. The radio buttons switch between that automatic list and a
 * hand-made one and set the window's width to match. OK writes the result back to Setup, while
 * Cancel empties its file list.
 */
#include "ui/DirectoryPicker.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "ui/Handlers.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/DirectoryList.h"
#include "ui/widgets/DriveChooser.h"
#include "ui/widgets/FileList.h"

namespace corvane {

namespace {
// The left column's controls end at 185 and the file panel runs from 208 to 585, so the narrow
// width cuts the panel off and the wide one makes room for it.
constexpr int NarrowWidth = 206;
constexpr int WideWidth = 600;
constexpr int OpenHeight = 358;
}  // namespace

TForm03::TForm03(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form03"));
    setWindowTitle(QStringLiteral("Form03"));
    setToolWindowLook(this);
    setFont(designFont());
    setFixedSize(198, 331);
    move(187, 163);
    createControls();
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm03::~TForm03() = default;

void TForm03::createControls() {
    CBDrive = place(new DriveChooser(this), "CBDrive", 16, 8, 169, 19);
    DLBPercorso = place(new DirectoryList(this), "DLBPercorso", 16, 32, 169, 177);
    RBAllFiles =
        place(new QRadioButton(QStringLiteral("All files"), this), "RBAllFiles", 16, 216, 161, 17);
    RBSelectFiles = place(new QRadioButton(QStringLiteral("Select files"), this), "RBSelectFiles",
                          16, 232, 161, 17);
    BBOk = place(standardButton(this, QStyle::SP_DialogOkButton, QStringLiteral("OK")), "BBOk", 16,
                 256, 75, 25);
    BBCancel = place(standardButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("Cancel")),
                     "BBCancel", 104, 256, 75, 25);
    BBCaricaLingua = place(new QPushButton(this), "BBCaricaLingua", 16, 288, 75, 25);
    BBCaricaLingua->hide();
    FLBFilesInDir = place(new FileList(this), "FLBFilesInDir", 208, 8, 377, 97);
    BBSelectAll = place(new QPushButton(QStringLiteral("Select All"), this), "BBSelectAll", 208,
                        104, 361, 17);
    BBSelect =
        place(new QPushButton(QStringLiteral("Select"), this), "BBSelect", 336, 128, 105, 25);
    BBSelectAll2 = place(new QPushButton(QStringLiteral("Select All"), this), "BBSelectAll2", 208,
                         160, 177, 17);
    BBRemove =
        place(new QPushButton(QStringLiteral("Remove"), this), "BBRemove", 384, 160, 187, 17);
    LBFilesSelected = place(new TextList(this), "LBFilesSelected", 208, 176, 377, 121);
    LBFilesSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BBOk->setDefault(true);

    QWidget* const tabOrder[] = {DLBPercorso,   BBOk,          BBCancel,        CBDrive,
                                 FLBFilesInDir, BBSelect,      LBFilesSelected, BBSelectAll,
                                 RBAllFiles,    RBSelectFiles, BBRemove,        BBSelectAll2,
                                 BBCaricaLingua};
    // Each step links a control to the one before it, so the loop starts at 1 and the array reads
    // as the Tab order.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    DLBPercorso->setFocus();

    // Connected last, because these handlers reach across to other controls, which must exist by
    // then.
    CBDrive->setOnChange([this] { CBDriveChange(); });
    DLBPercorso->setOnChange([this] { DLBPercorsoChange(); });
    onChecked(RBAllFiles, [this] { RBAllFilesClick(); });
    onChecked(RBSelectFiles, [this] { RBSelectFilesClick(); });
    connect(BBSelectAll, &QPushButton::clicked, this, handler(this, &TForm03::BBSelectAllClick));
    connect(BBSelect, &QPushButton::clicked, this, handler(this, &TForm03::BBSelectClick));
    connect(BBSelectAll2, &QPushButton::clicked, this, handler(this, &TForm03::BBSelectAll2Click));
    connect(BBRemove, &QPushButton::clicked, this, handler(this, &TForm03::BBRemoveClick));
    connect(BBCaricaLingua, &QPushButton::clicked, this,
            handler(this, &TForm03::BBCaricaLinguaClick));
    // OK and Cancel end the dialog once their handlers have finished.
    connect(BBOk, &QPushButton::clicked, this, [this] {
        // The dialog closes as accepted only when the handler finished; after an exception and its
        // message it stays open.
        if (runHandler([this] { BBOkClick(); })) {
            accept();
        }
    });
    connect(BBCancel, &QPushButton::clicked, this, [this] {
        if (runHandler([this] { BBCancelClick(); })) {
            reject();
        }
    });
}

void TForm03::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel; the close box rejects without it.
    if (event->matches(QKeySequence::Cancel)) {
        // Going through the button runs BBCancelClick before the dialog is rejected.
        BBCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm03::FormActivate() {
    const SetupType& setup = Form00->Setup;
    BBCaricaLinguaClick();
    const std::string drive = path::drivePart(setup.PickDir, CBDrive->drives());
    // A PickDir with no recognised drive part falls back to the default root.
    CBDrive->setDrive(drive.empty() ? std::string(path::defaultRoot()) : path::driveRoot(drive));
    DLBPercorso->setDirectory(
        os::directoryExists(setup.PickDir) ? setup.PickDir : std::string(path::defaultRoot()));
    RBAllFiles->setChecked(setup.PickAllFiles);
    RBSelectFiles->setChecked(!RBAllFiles->isChecked());
    // The files are added after the radio buttons are set, because checking RBSelectFiles runs
    // RBSelectFilesClick, which empties this list.
    if (RBSelectFiles->isChecked()) {
        for (const std::string& file : setup.PickFiles) {
            LBFilesSelected->append(file);
        }
    }
    RBAllFiles->setVisible(!setup.PickDirOnly);
    RBSelectFiles->setVisible(!setup.PickDirOnly);
    // Fills the file panel in select mode too, where the radio handler does not touch it.
    DLBPercorsoChange();
    // The width passed in is the one the radio handlers have just chosen; only the height changes.
    setOuterSize(this, frameGeometry().width(), OpenHeight);
    centreOnScreen(this);
}

void TForm03::CBDriveChange() {
    DLBPercorso->setDirectory(CBDrive->drive());
}

void TForm03::DLBPercorsoChange() {
    // The panel must show the new directory before its entries are read below.
    FLBFilesInDir->setDirectory(DLBPercorso->directory());
    // In select mode the chosen list is left alone, so a hand-made list can gather files from
    // several directories. That is why it holds full paths.
    if (RBAllFiles->isChecked()) {
        LBFilesSelected->clear();
        for (const std::string& name : FLBFilesInDir->entries()) {
            LBFilesSelected->append(fullPath(name));
        }
    }
}

void TForm03::RBAllFilesClick() {
    LBFilesSelected->clear();
    setOuterWidth(NarrowWidth);
    DLBPercorsoChange();
    centreHorizontally(this);
}

void TForm03::RBSelectFilesClick() {
    LBFilesSelected->clear();
    setOuterWidth(WideWidth);
    centreHorizontally(this);
}

void TForm03::BBSelectAllClick() {
    FLBFilesInDir->selectAll();
}

void TForm03::BBSelectClick() {
    for (const std::string& name : FLBFilesInDir->selectedEntries()) {
        LBFilesSelected->append(fullPath(name));
    }
}

void TForm03::BBSelectAll2Click() {
    LBFilesSelected->selectAll();
}

void TForm03::BBRemoveClick() {
    LBFilesSelected->removeSelected();
}

void TForm03::BBOkClick() {
    SetupType& setup = Form00->Setup;
    setup.PickDir = DLBPercorso->directory();
    // In directory-only mode PickFiles keeps what the opener put there.
    if (setup.PickDirOnly) {
        setup.PickAllFiles = true;
        return;
    }
    setup.PickFiles = LBFilesSelected->entries();
    setup.PickAllFiles = RBAllFiles->isChecked();
}

void TForm03::BBCancelClick() {
    Form00->Setup.PickFiles.clear();
}

void TForm03::BBCaricaLinguaClick() {
    setWindowTitle(uiText(Text::PickerCaption));
    RBAllFiles->setText(uiText(Text::PickerAllFiles));
    RBSelectFiles->setText(uiText(Text::PickerSelectFiles));
    BBSelectAll->setText(uiText(Text::PickerSelectAll));
    BBSelectAll2->setText(uiText(Text::PickerSelectAll2));
    BBSelect->setText(uiText(Text::PickerSelect));
    BBRemove->setText(uiText(Text::PickerRemove));
    BBOk->setText(uiText(Text::PickerOk));
    BBCancel->setText(uiText(Text::PickerCancel));
}

std::string TForm03::fullPath(const std::string& name) const {
    // The separator is completed first, so that /games and a.txt give /games/a.txt where slashes
    // are used.
    return path::withTrailingSeparator(DLBPercorso->directory()) + name;
}

void TForm03::setOuterWidth(int width) {
    // The current outer height goes in and setOuterSize takes the frame off again, so the client
    // height stays as it was.
    setOuterSize(this, width, frameGeometry().height());
}

}  // namespace corvane
