#include "ui/AboutBox.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "core/Credits.h"
#include "core/StateHolder.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"
#include "ui/Pictures.h"
#include "ui/WindowDesign.h"
#include "ui/widgets/ClickLabel.h"

namespace corvane {

namespace {

const QColor Purple(128, 0, 128);
const QColor Red(255, 0, 0);

// Labels keep their left and top and size themselves to their text.
void placeLabel(QLabel* label, const char* name, int left, int top, const QFont& font,
                const QColor* colour = nullptr) {
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    // Without a colour the label keeps the palette it already has, so only the labels given one
    // stand out.
    if (colour != nullptr) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    label->move(left, top);
    label->adjustSize();
}

// Where the design's title font, Times New Roman at 48 pixels, has its
// baseline: its ascent, 43 pixels, below the title's designed top (24).
constexpr int TitleBaseline = 24 + 43;

QFont titleFont() {
    QFont font(QStringLiteral("Times New Roman"));
    // Where Times New Roman is not installed, the hint steers font matching to another serif face.
    font.setStyleHint(QFont::Serif);
    // Sized in pixels to fit the fixed layout: the title starts at 24, and 24 + 48 is 72, where
    // the version label begins.
    font.setPixelSize(48);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QFont boldFont(int pixelSize) {
    QFont font = designFont(pixelSize);
    font.setBold(true);
    return font;
}

// The credit labels are created empty, so the size placeLabel gave them fits no text; they must be
// sized again once the text is in.
void showCredit(QLabel* label, const std::string& text) {
    label->setText(toQString(text));
    label->adjustSize();
}

}  // namespace

TForm04::TForm04(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form04"));
    setToolWindowLook(this, false);
    setFont(designFont());
    setFixedSize(536, 365);
    QPalette background = palette();
    background.setColor(QPalette::Window, Purple);
    setPalette(background);
    setAutoFillBackground(true);
    createControls();
    // Must follow createControls(), because FormCreate writes into labels made there.
    runHandler([this] { FormCreate(); });
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm04::~TForm04() = default;

void TForm04::createControls() {
    Label1 = new QLabel(QStringLiteral("Corvane"), this);
    // A font that stands in for the title's (a fresh Wine prefix has none of
    // Windows' fonts) keeps the designed baseline whatever its ascent, so
    // that the title ends above "Version 1.2" as designed.
    const QFont title = titleFont();
    placeLabel(Label1, "Label1", 136, TitleBaseline - QFontMetrics(title).ascent(), title, &Red);
    Label6 = new QLabel(QStringLiteral("Version 1.2"), this);
    placeLabel(Label6, "Label6", 224, 72, boldFont(13), &Red);
    Label5 = new QLabel(QStringLiteral("Freeware"), this);
    placeLabel(Label5, "Label5", 232, 96, designFont(16));
    Label2 = new QLabel(this);
    placeLabel(Label2, "Label2", 208, 120, designFont(21));
    Label3 = new QLabel(this);
    placeLabel(Label3, "Label3", 214, 144, designFont(19), &Red);
    Label4 = new ClickLabel(this);
    placeLabel(Label4, "Label4", 208, 168, designFont(16));

    // The picture is drawn from the area's top-left corner and cut to the area.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(232, 200, 89, 105);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(aboutPicture());

    BBOk = new QPushButton(this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->setGeometry(240, 312, 75, 41);
    BBOk->setIcon(okPicture());
    BBOk->setIconSize(QSize(32, 32));
    BBOk->setDefault(true);
    // The button sits on the purple client area but keeps the button face.
    BBOk->setAutoFillBackground(true);

    BBCaricaLingua = new QPushButton(this);
    BBCaricaLingua->setObjectName(QStringLiteral("BBCaricaLingua"));
    BBCaricaLingua->hide();

    connect(Label4, &ClickLabel::clicked, this, handler(this, &TForm04::Label4Click));
    connect(BBOk, &QPushButton::clicked, this, handler(this, &TForm04::BBOkClick));
    connect(BBCaricaLingua, &QPushButton::clicked, this,
            handler(this, &TForm04::BBCaricaLinguaClick));
}

void TForm04::FormCreate() {
    const SetupType& setup = Form00->Setup;
    showCredit(Label2, Unscramble(setup.AboutName, credits::NameKey, true));
    showCredit(Label3, Unscramble(setup.AboutNick, credits::NickKey, true));
    showCredit(Label4, Unscramble(setup.AboutWeb, credits::WebKey, false));
}

void TForm04::FormActivate() {
    centreOnScreen(this);
    BBCaricaLinguaClick();
}

// Sets only the texts that depend on the language; the title, version and credits stay as they
// were created.
void TForm04::BBCaricaLinguaClick() {
    setWindowTitle(uiText(Text::AboutCaption));
    BBOk->setText(uiText(Text::AboutOk));
}

void TForm04::Label4Click() {
    // The shell's default action for a web address: the desktop's browser.
    // What it returns is of no interest; a failure shows nothing.
    QDesktopServices::openUrl(QUrl::fromUserInput(Label4->text()));
}

// close() reaches done() by way of QDialog's close event and reject(), so the result passed there
// is Rejected even for this button.
void TForm04::BBOkClick() {
    close();
}

void TForm04::FormClose() {
    setResult(QDialog::Accepted);
}

// The argument is dropped on purpose. FormClose stores Accepted first and result() reads it back,
// so Escape, which arrives as Rejected (0), leaves exec() returning Accepted (1).
void TForm04::done(int /*result*/) {
    FormClose();
    QDialog::done(result());
}

}  // namespace corvane
