#pragma once

#include <QDialog>
#include <string>

#include "core/ShardOptions.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

// The shard's options beyond the designed record, a dialog of our own that
// the shard editor's Options button opens: the client's arguments, a game
// directory of its own, environment variables and, on Linux, the Wine
// prefix and the wrapper command of a Windows client. Its opener fills
// Setup.EditOptions, shows a new dialog modally and, after OK, reads
// Setup.EditOptions back; the keys the dialog does not show stay as they
// were.
class ShardOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShardOptionsDialog(QWidget* parent = nullptr);
    ~ShardOptionsDialog() override;

    void FormActivate();
    void BBChooseGameDirClick();
    void BBChooseWinePrefixClick();
    // Checks every value as the command line does and, when all are good,
    // writes them into Setup.EditOptions and ends with OK.
    void BBOkClick();
    void relabel();

private:
    // A field of the dialog and the key it edits.
    struct Field {
        OptionKey key;
        QLabel* label;
        QWidget* edit;  // a QPlainTextEdit for a list, a QLineEdit for one text
    };

    void createControls();
    Field addList(OptionKey key, const char* name, int top, int height);
    Field addFolder(OptionKey key, const char* name, int top, QPushButton*& choose,
                    const char* chooseName);
    void chooseFolder(QLineEdit* folder);
    StringList valuesOf(const Field& field) const;

    std::vector<Field> m_fields;
    QPushButton* BBChooseGameDir = nullptr;
    QPushButton* BBChooseWinePrefix = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
};

}  // namespace corvane
