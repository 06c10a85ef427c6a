#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace corvane {

class DirectoryList;
class DriveChooser;
class FileList;
class TextList;

// The directory and file picker. Its opener sets Setup.PickDir,
// Setup.PickAllFiles, Setup.PickFiles and Setup.PickDirOnly, shows a new
// picker modally and, after OK, reads back PickDir, PickAllFiles and (in files
// mode) PickFiles. Directory-only mode shows just the drive chooser, the
// directory list, OK and Cancel; files mode adds the choice between all files
// of the directory and a hand-made list, which widens the window to its file
// panel. Browsing moves the process's working directory, which the picker
// leaves where it is.
class TForm03 : public QDialog {
    Q_OBJECT
public:
    explicit TForm03(QWidget* parent = nullptr);
    ~TForm03() override;

    // Event handlers and the hidden button's action.
    void FormActivate();
    void CBDriveChange();
    void DLBPercorsoChange();
    void RBAllFilesClick();
    void RBSelectFilesClick();
    void BBSelectAllClick();
    void BBSelectClick();
    void BBSelectAll2Click();
    void BBRemoveClick();
    void BBOkClick();
    void BBCancelClick();
    void BBCaricaLinguaClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    std::string fullPath(const std::string& name) const;
    void setOuterWidth(int width);

    DriveChooser* CBDrive;
    DirectoryList* DLBPercorso;
    QRadioButton* RBAllFiles;
    QRadioButton* RBSelectFiles;
    QPushButton* BBOk;
    QPushButton* BBCancel;
    QPushButton* BBCaricaLingua;
    FileList* FLBFilesInDir;
    QPushButton* BBSelectAll;
    QPushButton* BBSelect;
    QPushButton* BBSelectAll2;
    QPushButton* BBRemove;
    TextList* LBFilesSelected;
};

}  // namespace corvane
