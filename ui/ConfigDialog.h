#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace corvane {

class EditableComboBox;

// The configuration dialog: the game directory and the interface language.
// It works on Form00->Config directly and changes it only on OK; writing the
// configuration file is the caller's job.
class TForm02 : public QDialog {
    Q_OBJECT
public:
    explicit TForm02(QWidget* parent = nullptr);
    ~TForm02() override;

    void FormActivate();
    void BBChangeUoDirClick();
    void BBOkClick();
    void BBCaricaLinguaClick();

private:
    void createControls();

    QGroupBox* GBUODir;
    QLineEdit* EUODir;
    QPushButton* BBChangeUoDir;
    QGroupBox* GBLanguage;
    EditableComboBox* CBLanguage;
    QPushButton* BBOk;
    QPushButton* BBCancel;
    QPushButton* BBCaricaLingua;
};

}  // namespace corvane
