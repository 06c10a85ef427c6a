#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane {

class TextList;

// The working directory saved when the shard editor is activated and restored
// when it closes, since the picker moves it while the user browses.
extern std::string SavedDir;

// The shard editor. Its opener fills Setup.EditShard with the shard to edit
// and Setup.TakenNames with the names it may not take, shows a new editor
// modally and, after OK, reads Setup.EditShard back.
class TForm05 : public QDialog {
    Q_OBJECT
public:
    explicit TForm05(QWidget* parent = nullptr);
    ~TForm05() override;

    // Event handlers and the hidden button's action.
    void FormActivate();
    void RBAllFilesInPathClick();
    void RBSelectedFilesClick();
    void BBChooseFilesClick();
    void BBOkClick();
    void FormClose();
    void BBCaricaLinguaClick();
    // Our own: opens the options dialog on Setup.EditOptions.
    void BBOptionsClick();

    // Ends the dialog; closing always restores the working directory first.
    void done(int result) override;

private:
    void createControls();
    bool nameIsTaken(const QString& name) const;

    QLabel* LShardName;
    QLineEdit* EShardName;
    QLabel* LFileExe;
    QLineEdit* ENomeFileDaEseguire;
    QPushButton* BBChooseFiles;
    QRadioButton* RBAllFilesInPath;
    QLineEdit* EDir;
    QRadioButton* RBSelectedFiles;
    TextList* LBFiles;
    QPushButton* BBOk;
    QPushButton* BBCancel;
    QPushButton* BBCaricaLingua;
    QPushButton* BBOptions;  // our own, after the designed controls
};

}  // namespace corvane
