#include "ui/HelpViewer.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

#include "core/StateHolder.h"
#include "storage/HelpFile.h"
#include "ui/Handlers.h"
#include "ui/WindowDesign.h"

namespace corvane {

namespace {

const QSize OuterSize(450, 387);

// One line of the file as one line of the text box. A lone LF is a character
// of its line, not a line break; the box shows it as a space.
QString boxLine(const std::string& line) {
    return QString::fromStdString(line).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

TForm07::TForm07(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form07"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Help"));
    setFont(designFont());
    resize(OuterSize);
    createControls();
    runHandler([this] { FormCreate(); });
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm07::~TForm07() = default;

void TForm07::createControls() {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    BBOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                           this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->setDefault(true);
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm07::FormCreate() {
    QStringList lines;
    // The box shows what was read, also when reading fails part-way.
    const auto show =
        qScopeGuard([this, &lines] { Memo1->setPlainText(lines.join(QLatin1Char('\n'))); });
    readHelpFile(Form00->BaseDir + Form00->Setup.HelpFile.str(),
                 [&lines](const std::string& line) { lines.append(boxLine(line)); });
}

void TForm07::FormResize() {
    const int clientWidth = width();
    const int clientHeight = height();
    const int okTop = clientHeight - 25 - 5;
    BBOk->setGeometry((clientWidth - 75) / 2, okTop, 75, 25);
    const int memoHeight = okTop - 10;
    // A box with no room is not shown until the window grows again.
    Memo1->setVisible(memoHeight > 0);
    if (memoHeight > 0) {
        Memo1->setGeometry(5, 5, clientWidth - 10, memoHeight);
    }
}

void TForm07::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    runHandler([this] { FormResize(); });
}

void TForm07::FormActivate() {
    // The designed size is the outer one: once the frame is known, the client
    // area makes up the rest.
    const QSize frame = frameGeometry().size() - size();
    resize(OuterSize - frame);
    centreOnScreen(this);
}

}  // namespace corvane
