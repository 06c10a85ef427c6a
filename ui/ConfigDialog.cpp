#include "ui/ConfigDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "core/StateHolder.h"
#include "platform/PathRules.h"
#include "ui/DirectoryPicker.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/StorableTexts.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/EditableComboBox.h"

namespace corvane {

TForm02::TForm02(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form02"));
    setToolWindowLook(this);
    setFont(designFont());
    setFixedSize(398, 155);
    createControls();
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm02::~TForm02() = default;

void TForm02::createControls() {
    GBUODir = place(new QGroupBox(this), "GBUODir", 8, 16, 377, 73);
    EUODir = place(new QLineEdit(GBUODir), "EUODir", 32, 24, 209, 21);
    BBChangeUoDir = place(new QPushButton(GBUODir), "BBChangeUoDir", 248, 24, 105, 25);
    GBLanguage = place(new QGroupBox(this), "GBLanguage", 8, 96, 185, 49);
    CBLanguage = place(new EditableComboBox(GBLanguage), "CBLanguage", 8, 16, 169, 21);
    // The order matters: the position in this list is the number kept in Config.Language, 0 for
    // English and 1 for Italiano.
    CBLanguage->addItems({QStringLiteral("English"), QStringLiteral("Italiano")});
    BBOk = place(new QPushButton(this), "BBOk", 200, 112, 75, 25);
    BBOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BBOk->setDefault(true);
    BBCancel = place(new QPushButton(this), "BBCancel", 296, 112, 75, 25);
    BBCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BBCaricaLingua = place(new QPushButton(this), "BBCaricaLingua", 0, 0, 75, 25);
    BBCaricaLingua->hide();

    connect(BBChangeUoDir, &QPushButton::clicked, this,
            handler(this, &TForm02::BBChangeUoDirClick));
    connect(BBOk, &QPushButton::clicked, this, handler(this, &TForm02::BBOkClick));
    // Goes straight to reject(), as there is nothing to undo in Config.
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBCaricaLingua, &QPushButton::clicked, this,
            handler(this, &TForm02::BBCaricaLinguaClick));
}

void TForm02::FormActivate() {
    centreOnScreen(this);
    BBCaricaLinguaClick();
    EUODir->setText(toQString(Form00->Config.UODir.text()));
    const std::int32_t language = Form00->Config.Language;
    // With two items only 0 and 1 pass; a stored -1 or 2 leaves the box's selection alone.
    if (language >= 0 && language < CBLanguage->count()) {
        CBLanguage->setCurrentIndex(language);
    }
}

void TForm02::BBChangeUoDirClick() {
    TForm03 picker(this);
    SetupType& setup = Form00->Setup;
    const QString typed = EUODir->text();
    setup.PickDir = typed.isEmpty() ? std::string(path::defaultRoot()) : toBytes(typed);
    // Directory only, in the all-files layout, whatever the last use was.
    setup.PickDirOnly = true;
    setup.PickAllFiles = true;
    if (picker.exec() != QDialog::Accepted || !storableOrSaySo({setup.PickDir})) {
        return;
    }
    EUODir->setText(toQString(path::withTrailingSeparator(setup.PickDir)));
}

// Both checks come before the first write to Config, so a refused directory leaves the dialog open
// and the old settings whole.
void TForm02::BBOkClick() {
    if (EUODir->text().isEmpty()) {
        showMessage(uiText(Text::GameDirMissing));
        return;
    }
    // The check is made on the completed path, since that is the text to be stored, not the one
    // typed.
    const std::string directory = path::withTrailingSeparator(toBytes(EUODir->text()));
    if (!storableOrSaySo({directory})) {
        return;
    }
    EUODir->setText(toQString(directory));
    Form00->Config.UODir.assignText(directory);  // keeps the first 150 bytes
    Form00->Config.Language = CBLanguage->currentIndex();
    // Comes last, so that Config already holds both values when exec() returns Accepted.
    accept();
}

void TForm02::BBCaricaLinguaClick() {
    setWindowTitle(uiText(Text::ConfigCaption));
    GBUODir->setTitle(uiText(Text::GameDirGroup));
    BBChangeUoDir->setText(uiText(Text::BrowseGameDir));
    GBLanguage->setTitle(uiText(Text::LanguageGroup));
    // This text is for the state in which no list item is selected; the items themselves are not
    // translated.
    CBLanguage->setUnselectedText(uiText(Text::NoLanguageChosen));
    BBOk->setText(uiText(Text::ConfigOk));
    BBCancel->setText(uiText(Text::ConfigCancel));
}

}  // namespace corvane
