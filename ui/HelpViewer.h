#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace corvane {

// The help viewer: the help file of the current language in a read-only text
// box, in a window the user can resize.
class TForm07 : public QDialog {
    Q_OBJECT
public:
    explicit TForm07(QWidget* parent = nullptr);
    ~TForm07() override;

    void FormCreate();
    void FormResize();
    void FormActivate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();

    QPlainTextEdit* Memo1;
    QPushButton* BBOk;
};

}  // namespace corvane
