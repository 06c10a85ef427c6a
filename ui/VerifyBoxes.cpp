/*
 * Verifies a shard's game files under a progress box and shows the finished report in a dialog
 * that may offer a repair. The caller passes the report from verifyWithProgressBox to askToRepair,
 * which runs a VerifyReportBox and turns its result into a yes or no. No file is copied here: the
 * caller has to act on a true.
 */
#include "ui/VerifyBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/ProgressBox.h"
#include "ui/WindowDesign.h"

namespace corvane {

VerifyReportBox::VerifyReportBox(const VerifyReport& report, const std::string& shardName,
                                 const OwnTextSet& texts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("VerifyReportBox"));
    setWindowTitle(programTitle());
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(toQString(verifySummary(report, shardName, texts)), this);
    summary->setObjectName(QStringLiteral("LVerifySummary"));
    // Left to itself a QLabel guesses the format, and a shard name with a tag in it could be read
    // as markup.
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    layout->addWidget(summary);
    const std::vector<std::string> lines = verifyLines(report, texts);
    if (!lines.empty()) {
        auto* list = new QPlainTextEdit(this);
        list->setObjectName(QStringLiteral("MVerifyFindings"));
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        for (const std::string& line : lines) {
            list->appendPlainText(toQString(line));
        }
        // Appending may have scrolled the list down, so this brings the first finding back into
        // view.
        list->moveCursor(QTextCursor::Start);
        list->setMinimumSize(480, 160);
        layout->addWidget(list);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    // Repair hangs on toRepair alone, not on whether there are lines above.
    const bool repairable = !report.toRepair().empty();
    if (repairable) {
        QPushButton* repair = buttons->addButton(toQString(texts[OwnText::RepairButton]),
                                                 QDialogButtonBox::AcceptRole);
        repair->setObjectName(QStringLiteral("BBRepair"));
    }
    QPushButton* close =
        buttons->addButton(toQString(texts[OwnText::CloseButton]), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BBClose"));
    // With Repair offered no default is set here, and QDialogButtonBox then picks its first
    // accept-role button, which is Repair.
    close->setDefault(!repairable);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Keeps the wrapping label from being squeezed: a hint of 500 gives a minimum of 500, a hint
    // of 900 gives 640.
    summary->setMinimumWidth(std::min(summary->sizeHint().width(), 640));
}

void VerifyReportBox::showEvent(QShowEvent* event) {
    // The base class places a dialog that has no position of its own, so the centring has to come
    // after it.
    QDialog::showEvent(event);
    centreOnScreen(this);
}

VerifyReport verifyWithProgressBox(const TForm00& state, const ShardType& shard,
                                   const std::string& gameDir, QWidget* parent) {
    const OwnTextSet& texts = state.ownTexts();
    ProgressBox box(toQString(formatText(texts[OwnText::VerifyProgress], {shard.Name})),
                    toQString(texts[OwnText::ConfirmCancel]), "VerifyProgress", parent);
    // The box is destroyed on return, so it is gone before the caller can open the report.
    return verifyShardFiles(state, shard, gameDir, [&box](std::uint64_t done, std::uint64_t total) {
        return box.step(done, total);
    });
}

bool askToRepair(const VerifyReport& report, const std::string& shardName, const OwnTextSet& texts,
                 QWidget* parent) {
    VerifyReportBox box(report, shardName, texts, parent);
    // Close, Escape and the title bar's close box all end as Rejected; only Repair gives true.
    return box.exec() == QDialog::Accepted;
}

}  // namespace corvane
