#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "core/ShardOptions.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvane {

// Where a shard's updates come from, a dialog of our own that the shard
// editor's Updates button opens: the manifest's address and the operator's
// public key, with the key's id as minisign prints it, the files an update
// downloads at once and the version the shard accepted last. Its opener
// fills Setup.EditOptions and, after OK, reads its update-url, update-key
// and update-downloads back; an empty address and key end the subscription.
class SubscriptionDialog : public QDialog {
    Q_OBJECT
public:
    // `acceptedLine` says which version the shard accepted last.
    SubscriptionDialog(QString acceptedLine, QWidget* parent = nullptr);

    void FormActivate();
    // Checks the address and the key as the command line does and, when
    // they hold, writes them and the downloads at once into
    // Setup.EditOptions and ends with OK.
    void BBOkClick();
    void relabel();

private:
    void createControls();
    // Shows the typed key's id, or that it is none.
    void showKeyId();

    QString m_acceptedLine;
    QLabel* LUpdateUrl = nullptr;
    QLineEdit* EUpdateUrl = nullptr;
    QLabel* LUpdateKey = nullptr;
    QLineEdit* EUpdateKey = nullptr;
    QLabel* LKeyId = nullptr;
    QLabel* LUpdateDownloads = nullptr;
    QSpinBox* EUpdateDownloads = nullptr;
    QLabel* LAccepted = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
};

// What the shard editor says of the subscription in `options` of the shard
// whose folder is `shardDir` in `dataDir`: its address, its key's id and
// the version accepted last, or that it has none.
QString subscriptionLine(const ShardOptions& options, const std::string& dataDir,
                         const std::string& shardDir);

// The line of the version that the shard of `shardDir` accepted last.
QString acceptedVersionLine(const std::string& dataDir, const std::string& shardDir);

}  // namespace corvane
