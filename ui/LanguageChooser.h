#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace corvane {

// The language chooser of the first run: choosing a language stores it in
// Form00->Config.Language at once and enables OK.
class TForm06 : public QDialog {
    Q_OBJECT
public:
    explicit TForm06(QWidget* parent = nullptr);
    ~TForm06() override;

    void FormActivate();
    void LBLanguageClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* LBLanguage;
    QPushButton* BBOk;
};

}  // namespace corvane
