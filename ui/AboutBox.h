#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane {

class ClickLabel;

// The about box: title, version, the three credits and a picture. The credits
// arrive scrambled in the state holder's Setup and are unscrambled at creation.
// However it is closed, it ends with OK.
class TForm04 : public QDialog {
    Q_OBJECT
public:
    explicit TForm04(QWidget* parent = nullptr);
    ~TForm04() override;

    void FormCreate();
    void FormActivate();
    void BBCaricaLinguaClick();
    void Label4Click();
    void BBOkClick();
    void FormClose();

    // Every close passes here (OK, Enter, Escape, the system's close).
    void done(int result) override;

private:
    void createControls();

    QLabel* Label1;
    QLabel* Label6;
    QLabel* Label5;
    QLabel* Label2;
    QLabel* Label3;
    ClickLabel* Label4;
    QLabel* Image1;
    QPushButton* BBOk;
    QPushButton* BBCaricaLingua;
};

}  // namespace corvane
