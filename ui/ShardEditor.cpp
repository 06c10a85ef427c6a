/*
 * Edits one shard record in a dialog. The record arrives in Form00->Setup.EditShard; activation
 * copies it into the fields, and OK checks the fields before writing them back, so Cancel leaves
 * EditShard as it was. The options and updates dialogs work on Setup.EditOptions instead, which
 * Cancel here does not put back. The file picker is handed its input and returns its result
 * through the Pick members of the same Setup. However the dialog ends, it goes through done, which
 * restores the current directory saved on activation.
 */
#include "ui/ShardEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/NameOrder.h"
#include "core/ListLine.h"
#include "core/StateHolder.h"
#include "platform/Directories.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "ui/DirectoryPicker.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/ShardOptionsDialog.h"
#include "ui/StorableTexts.h"
#include "ui/SubscriptionDialog.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/TextList.h"

namespace corvane {

// Set by FormActivate and read by FormClose. It is one variable for the whole program, so two
// editors open at once would overwrite each other's directory.
std::string SavedDir;

namespace {

// Characters the user may not type or paste into a field that is saved as a
// line of the shard list: those that would break the line, and LF, which a
// single-line field never means (a pasted line brings one).
bool refusedInListLine(QChar c) {
    // The range test comes before the cast to char: without it U+010D would be cut to 0x0D and be
    // taken for a carriage return.
    return c == QLatin1Char('\n') ||
           (c.unicode() < 0x80 && ListLineBreakers.find(char(c.unicode())) != std::string::npos);
}

// Drops refused characters from what the user types or pastes into `field`,
// keeping the cursor where it was among the characters that stay.
void refuseLineBreaks(QLineEdit* field) {
    // textEdited reports only the user's edits, not setText, so the setText below does not call
    // this again. For the same reason, texts filled in by the program are not filtered here and
    // need the check made on OK.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        QString kept;
        int cursor = field->cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!refusedInListLine(text[i])) {
                kept += text[i];
            } else if (i < field->cursorPosition()) {
                // The field still holds the unfiltered text during the loop, so i and its cursor
                // position count the same characters. Pasting a, LF, b into an empty field leaves
                // the cursor at 3; the LF at index 1 takes it to 2, the end of "ab".
                --cursor;
            }
        }
        // setText moves the cursor to the end and clears the undo history, so it is called only
        // when something was dropped.
        if (kept.size() != text.size()) {
            field->setText(kept);
            field->setCursorPosition(cursor);
        }
    });
}

}  // namespace

TForm05::TForm05(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form05"));
    setWindowTitle(QStringLiteral("Form05"));
    setToolWindowLook(this);
    setFont(designFont());
    setFixedSize(478, 423);
    createControls();
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm05::~TForm05() = default;

void TForm05::createControls() {
    LShardName = place(new QLabel(QStringLiteral("Shard Name"), this), "LShardName", 32, 8, 57, 13);
    EShardName = place(new QLineEdit(this), "EShardName", 32, 24, 249, 21);
    LFileExe =
        place(new QLabel(QStringLiteral("File to execute"), this), "LFileExe", 296, 8, 70, 13);
    ENomeFileDaEseguire = place(new QLineEdit(this), "ENomeFileDaEseguire", 296, 24, 161, 21);
    BBChooseFiles = place(new QPushButton(QStringLiteral("Choose the files / directory"), this),
                          "BBChooseFiles", 168, 56, 161, 41);
    RBAllFilesInPath = place(new QRadioButton(QStringLiteral("All files in path"), this),
                             "RBAllFilesInPath", 32, 96, 417, 17);
    EDir = place(new QLineEdit(this), "EDir", 32, 112, 417, 21);
    RBSelectedFiles = place(new QRadioButton(QStringLiteral("Selected files"), this),
                            "RBSelectedFiles", 32, 136, 417, 17);
    LBFiles = place(new TextList(this), "LBFiles", 32, 152, 417, 201);
    BBOk = place(standardButton(this, QStyle::SP_DialogOkButton, QStringLiteral("OK")), "BBOk", 112,
                 376, 75, 25);
    BBCancel = place(standardButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("Cancel")),
                     "BBCancel", 304, 376, 75, 25);
    // Never shown: FormActivate calls its action directly to put the texts in the chosen language.
    BBCaricaLingua = place(new QPushButton(this), "BBCaricaLingua", 32, 376, 75, 25);
    BBCaricaLingua->hide();
    BBOptions =
        place(new QPushButton(QStringLiteral("Options..."), this), "BBOptions", 352, 64, 97, 25);
    BBUpdates =
        place(new QPushButton(QStringLiteral("Updates..."), this), "BBUpdates", 32, 64, 97, 25);
    LSubscription = place(new QLabel(this), "LSubscription", 32, 357, 417, 13);
    // Set before the handlers are connected below, so it runs none of them; FormActivate sets the
    // matching enabled state itself.
    RBAllFilesInPath->setChecked(true);
    BBOk->setDefault(true);

    QWidget* const tabOrder[] = {EShardName, ENomeFileDaEseguire, BBChooseFiles, RBAllFilesInPath,
                                 EDir,       RBSelectedFiles,     LBFiles,       BBOk,
                                 BBCancel,   BBCaricaLingua,      BBOptions,     BBUpdates};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    EShardName->setFocus();
    for (QLineEdit* field : {EShardName, ENomeFileDaEseguire, EDir}) {
        refuseLineBreaks(field);
    }

    onChecked(RBAllFilesInPath, [this] { RBAllFilesInPathClick(); });
    onChecked(RBSelectedFiles, [this] { RBSelectedFilesClick(); });
    connect(BBChooseFiles, &QPushButton::clicked, this,
            handler(this, &TForm05::BBChooseFilesClick));
    connect(BBOk, &QPushButton::clicked, this, handler(this, &TForm05::BBOkClick));
    // reject ends in done just as accept does, so Cancel restores the current directory too.
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBCaricaLingua, &QPushButton::clicked, this,
            handler(this, &TForm05::BBCaricaLinguaClick));
    connect(BBOptions, &QPushButton::clicked, this, handler(this, &TForm05::BBOptionsClick));
    connect(BBUpdates, &QPushButton::clicked, this, handler(this, &TForm05::BBUpdatesClick));
}

// Counts on running once for each dialog: the files are appended to LBFiles without clearing it,
// so a second run would list them twice and overwrite what the player had typed.
void TForm05::FormActivate() {
    const ShardType& shard = Form00->Setup.EditShard;
    centreOnScreen(this);
    BBCaricaLinguaClick();
    SavedDir = os::currentDirectory();
    EShardName->setText(toQString(shard.Name));
    ENomeFileDaEseguire->setText(toQString(shard.ExeName));
    RBAllFilesInPath->setChecked(shard.AllFiles);
    // Qt does not let the checked button of an exclusive group be unchecked directly. For a shard
    // with selected files the line above therefore changes nothing, and it is this one that
    // switches the pair.
    RBSelectedFiles->setChecked(!shard.AllFiles);
    EDir->setText(toQString(shard.Dir));
    for (const std::string& file : shard.Files) {
        LBFiles->append(file);
    }
    // Called outright because a button that was already checked signals no change, and the enabled
    // state would then not be set.
    if (RBAllFilesInPath->isChecked()) {
        RBAllFilesInPathClick();
    } else {
        RBSelectedFilesClick();
    }
    showSubscription();
}

// Uses the directory stored in EditShard, not the text in EDir, so a directory typed here counts
// only after OK.
void TForm05::showSubscription() {
    const QString line =
        subscriptionLine(Form00->Setup.EditOptions, Form00->BaseDir, Form00->Setup.EditShard.Dir);
    LSubscription->setText(
        LSubscription->fontMetrics().elidedText(line, Qt::ElideMiddle, LSubscription->width()));
    LSubscription->setToolTip(line);
}

// Disabling the list keeps its entries, so the player can switch between the two choices without
// losing either.
void TForm05::RBAllFilesInPathClick() {
    EDir->setEnabled(true);
    LBFiles->setEnabled(false);
}

void TForm05::RBSelectedFilesClick() {
    EDir->setEnabled(false);
    LBFiles->setEnabled(true);
}

void TForm05::BBChooseFilesClick() {
    SetupType& setup = Form00->Setup;
    setup.PickDirOnly = false;
    setup.PickDir = toBytes(EDir->text());
    if (RBAllFilesInPath->isChecked()) {
        setup.PickAllFiles = true;
    } else {
        setup.PickFiles = LBFiles->entries();
        setup.PickAllFiles = false;
    }
    TForm03 picker(this);
    // A cancelled picker ends the test at once, before any text is checked. The fields below
    // change only when everything picked can be stored.
    if (picker.exec() != QDialog::Accepted || !storableOrSaySo({setup.PickDir}) ||
        !storableOrSaySo(setup.PickFiles)) {
        return;
    }
    LBFiles->setEntries(setup.PickFiles);
    EDir->setText(toQString(setup.PickDir));
    (setup.PickAllFiles ? RBAllFilesInPath : RBSelectedFiles)->setChecked(true);
}

// TakenNames must not hold the edited shard's own name, or OK would refuse a shard whose name was
// left unchanged.
bool TForm05::nameIsTaken(const QString& name) const {
    const QCollator collator = caseInsensitiveCollator();
    for (const std::string& taken : Form00->Setup.TakenNames) {
        if (collator.compare(toQString(taken), name) == 0) {
            return true;
        }
    }
    return false;
}

void TForm05::BBOkClick() {
    const QString name = EShardName->text();
    if (name.isEmpty() || nameIsTaken(name)) {
        showMessage(QStringLiteral(
            "Invalid Shard name (another shard has the same name or the name is blank)"));
        EShardName->setFocus();
        return;
    }
    // Only a shard made of selected files may go without a directory.
    if (EDir->text().isEmpty() && !RBSelectedFiles->isChecked()) {
        showMessage(uiText(Text::EditorDirectoryMissing));
        return;
    }
    const std::vector<std::string> kept = {toBytes(name), toBytes(ENomeFileDaEseguire->text()),
                                           toBytes(EDir->text())};
    if (!storableOrSaySo(kept) || !storableOrSaySo(LBFiles->entries())) {
        return;
    }
    // Nothing is written to the record before this point, so a refused OK leaves it whole.
    ShardType& shard = Form00->Setup.EditShard;
    shard.Name = toBytes(name);
    shard.ExeName = toBytes(ENomeFileDaEseguire->text());
    shard.AllFiles = RBAllFilesInPath->isChecked();
    // An empty field leaves shard.Dir with the value it had.
    if (!EDir->text().isEmpty()) {
        EDir->setText(toQString(path::withTrailingSeparator(toBytes(EDir->text()))));
        shard.Dir = toBytes(EDir->text());
    }
    // With all files of the directory chosen, the record ends with an empty list, whatever LBFiles
    // still shows.
    shard.Files.clear();
    if (!shard.AllFiles) {
        shard.Files = LBFiles->entries();
    }
    accept();
}

void TForm05::FormClose() {
    os::enterDirectory(SavedDir);
}

// QDialog brings accept, reject, Escape and the title bar's close button here, which makes it the
// one place to restore the directory, before exec returns to the caller.
void TForm05::done(int result) {
    runHandler([this] { FormClose(); });
    QDialog::done(result);
}

void TForm05::BBCaricaLinguaClick() {
    setWindowTitle(uiText(Text::EditorCaption));
    LShardName->setText(uiText(Text::EditorShardName));
    LFileExe->setText(uiText(Text::EditorFileExe));
    // Labels size themselves to their captions.
    LShardName->adjustSize();
    LFileExe->adjustSize();
    BBChooseFiles->setText(uiText(Text::EditorChooseFiles));
    RBAllFilesInPath->setText(uiText(Text::EditorAllFilesInPath));
    RBSelectedFiles->setText(uiText(Text::EditorSelectedFiles));
    BBOk->setText(uiText(Text::EditorOk));
    BBCancel->setText(uiText(Text::EditorCancel));
    BBOptions->setText(toQString(Form00->ownTexts()[OwnText::OptionsButton]));
    BBUpdates->setText(toQString(Form00->ownTexts()[OwnText::UpdatesButton]));
}

void TForm05::BBOptionsClick() {
    ShardOptionsDialog dialog(this);
    dialog.exec();  // its OK leaves the options in Setup.EditOptions
}

void TForm05::BBUpdatesClick() {
    SubscriptionDialog dialog(acceptedVersionLine(Form00->BaseDir, Form00->Setup.EditShard.Dir),
                              this);
    if (dialog.exec() == QDialog::Accepted) {  // its OK leaves them in Setup.EditOptions
        showSubscription();
    }
}

}  // namespace corvane
