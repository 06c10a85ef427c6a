/*
 * Edits the update address, key and download count in Setup.EditOptions, and builds the one-line
 * summaries of a subscription for display. Activation fills the fields, the key's id is worked out
 * anew as the key is typed, and OK checks address and key together before it writes anything. The
 * accepted version is only displayed: its line comes ready-made through the constructor.
 */
#include "ui/SubscriptionDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/StateHolder.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/StorableTexts.h"
#include "ui/WindowDesign.h"
#include "update/Minisign.h"
#include "update/ShardSubscription.h"

namespace corvane {

namespace {

constexpr int Left = 16;
constexpr int Width = 369;

QString versionText(const std::string& dataDir, const std::string& shardDir) {
    const OwnTextSet& texts = Form00->ownTexts();
    // A shard with no accepted version yet gets a text in place of a number.
    const auto version = update::acceptedVersionOfShard(dataDir, shardDir);
    return version ? QString::number(*version) : toQString(texts[OwnText::NoVersionYet]);
}

}  // namespace

// Keeps the line until relabel puts it into its label, so the dialog itself needs neither the data
// nor the shard directory.
SubscriptionDialog::SubscriptionDialog(QString acceptedLine, QWidget* parent)
    : QDialog(parent), m_acceptedLine(std::move(acceptedLine)) {
    setObjectName(QStringLiteral("Subscription"));
    setToolWindowLook(this);
    setFont(designFont());
    setFixedSize(401, 205);
    createControls();
    new ActivationHook(this, [this] { FormActivate(); });
}

void SubscriptionDialog::createControls() {
    LUpdateUrl = place(new QLabel(this), "LUpdateUrl", Left, 8, Width, 13);
    EUpdateUrl = place(new QLineEdit(this), "EUpdateUrl", Left, 24, Width, 21);
    LUpdateKey = place(new QLabel(this), "LUpdateKey", Left, 56, Width, 13);
    EUpdateKey = place(new QLineEdit(this), "EUpdateKey", Left, 72, Width, 21);
    LKeyId = place(new QLabel(this), "LKeyId", Left, 100, Width, 13);
    LUpdateDownloads = place(new QLabel(this), "LUpdateDownloads", Left, 124, Width, 13);
    // Beside its caption, which relabel sizes to its text.
    EUpdateDownloads = place(new QSpinBox(this), "EUpdateDownloads", Left, 120, 49, 21);
    // The spin box clamps to this range, so BBOkClick never reads a count below 1 and needs no
    // check of its own.
    EUpdateDownloads->setRange(1, int(MostUpdateDownloads));
    LUpdateDownloads->setBuddy(EUpdateDownloads);
    LAccepted = place(new QLabel(this), "LAccepted", Left, 148, Width, 13);
    BBOk = place(standardButton(this, QStyle::SP_DialogOkButton, QStringLiteral("OK")), "BBOk", 104,
                 168, 75, 25);
    BBCancel = place(standardButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("Cancel")),
                     "BBCancel", 224, 168, 75, 25);
    BBOk->setDefault(true);
    setTabOrder(EUpdateUrl, EUpdateKey);
    setTabOrder(EUpdateKey, EUpdateDownloads);
    setTabOrder(EUpdateDownloads, BBOk);
    setTabOrder(BBOk, BBCancel);
    EUpdateUrl->setFocus();
    connect(EUpdateKey, &QLineEdit::textChanged, this, [this] { showKeyId(); });
    connect(BBOk, &QPushButton::clicked, this, handler(this, &SubscriptionDialog::BBOkClick));
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SubscriptionDialog::FormActivate() {
    centreOnScreen(this);
    relabel();
    const ShardOptions& options = Form00->Setup.EditOptions;
    EUpdateUrl->setText(toQString(options.updateUrl));
    EUpdateKey->setText(toQString(options.updateKey));
    EUpdateDownloads->setValue(int(updateDownloadsOf(options)));
    // Needed although textChanged also leads here: setting a text equal to the one already there,
    // such as an empty key in a new dialog, sends no signal.
    showKeyId();
}

// A key that does not parse, as while it is half typed, leaves the line blank without a message;
// complaints wait for OK.
void SubscriptionDialog::showKeyId() {
    const auto key = update::parsePublicKey(toBytes(EUpdateKey->text()));
    const OwnTextSet& texts = Form00->ownTexts();
    LKeyId->setText(key ? toQString(formatText(texts[OwnText::SubscriptionKeyId], {key->idHex()}))
                        : QString());
}

void SubscriptionDialog::BBOkClick() {
    const OwnTextSet& texts = Form00->ownTexts();
    const std::string url = toBytes(EUpdateUrl->text().trimmed());
    const std::string key = toBytes(EUpdateKey->text().trimmed());
    // Both or neither: a subscription needs its address and its key.
    const std::pair<OptionKey, QLineEdit*> fields[] = {{OptionKey::UpdateUrl, EUpdateUrl},
                                                       {OptionKey::UpdateKey, EUpdateKey}};
    // The address comes first, so when both are wrong it is the one named and given the focus.
    for (const auto& [optionKey, field] : fields) {
        const std::string value = toBytes(field->text().trimmed());
        // With both empty nothing is checked, and OK clears the subscription. With only one filled
        // in, both are checked, the empty one included.
        const OptionProblem problem =
            url.empty() && key.empty() ? OptionProblem::None : checkNewValue(optionKey, value);
        if (problem != OptionProblem::None) {
            showMessage(toQString(formatText(texts[OwnText::OptionValueRefused],
                                             {value, optionProblemText(problem, texts)})));
            field->setFocus();
            return;
        }
    }
    // A reference, not a copy: the writes below take effect at once, so they come after the last
    // return that could refuse a value.
    ShardOptions& options = Form00->Setup.EditOptions;
    options.updateUrl = url;
    options.updateKey = key;
    // The default stays unset unless the player changed it.
    if (const auto downloads = unsigned(EUpdateDownloads->value());
        downloads != updateDownloadsOf(options)) {
        // FormActivate filled the box from updateDownloadsOf, so an untouched box compares equal
        // and this is skipped. An unset count thus stays unset instead of being fixed at today's
        // default.
        options.updateDownloads = downloads;
    }
    accept();
}

void SubscriptionDialog::relabel() {
    const OwnTextSet& texts = Form00->ownTexts();
    setWindowTitle(toQString(texts[OwnText::SubscriptionCaption]));
    LUpdateUrl->setText(toQString(texts[OwnText::SubscriptionUrl]));
    LUpdateKey->setText(toQString(texts[OwnText::SubscriptionKey]));
    LUpdateDownloads->setText(toQString(texts[OwnText::DownloadsAtOnce]));
    // The label was made as wide as the dialog's other lines, so it must shrink to its text before
    // its right edge can place the spin box.
    LUpdateDownloads->adjustSize();
    // In Qt right() is the last pixel inside, so 9 leaves a gap of 8: a label 100 wide at 16 ends
    // at 115 and the box starts at 124.
    EUpdateDownloads->move(LUpdateDownloads->geometry().right() + 9, EUpdateDownloads->y());
    LAccepted->setText(m_acceptedLine);
    BBOk->setText(uiText(Text::EditorOk));
    BBCancel->setText(uiText(Text::EditorCancel));
}

// Takes its version from the same helper as subscriptionLine, so both show the same number or the
// same text for none.
QString acceptedVersionLine(const std::string& dataDir, const std::string& shardDir) {
    return toQString(formatText(Form00->ownTexts()[OwnText::SubscriptionAccepted],
                                {toBytes(versionText(dataDir, shardDir))}));
}

QString subscriptionLine(const ShardOptions& options, const std::string& dataDir,
                         const std::string& shardDir) {
    const OwnTextSet& texts = Form00->ownTexts();
    const auto subscription = update::subscriptionOf(options);
    // No subscription and a key that does not parse both end as an empty `key`, and so give the
    // same line. Past that test `subscription` is known to be set.
    const auto key = subscription ? update::parsePublicKey(subscription->key) : std::nullopt;
    if (!key) {
        return toQString(texts[OwnText::SubscriptionNone]);
    }
    return toQString(
        formatText(texts[OwnText::SubscriptionLine],
                   {subscription->url, key->idHex(), toBytes(versionText(dataDir, shardDir))}));
}

}  // namespace corvane
