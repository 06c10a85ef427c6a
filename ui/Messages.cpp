#include "ui/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "ui/WindowDesign.h"

namespace corvane {

namespace {

// The window a box is opened from: every dialog is modal, so the player
// works in the one in front, or else in the main window. The box is owned
// by it and stays in front of it.
QWidget* openingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && qobject_cast<const QMainWindow*>(window) != nullptr;
    });
    return main == windows.end() ? nullptr : *main;
}

// Qt's message box wraps a text wider than half the screen (at most 500
// pixels) and centres the box by its size before that wrapping. This one
// keeps the text on one line while the screen is wide enough, centres its
// button under the text and the box on the screen once its size is final.
class OneLineMessageBox : public QMessageBox {
public:
    OneLineMessageBox(Icon icon, const QString& text, StandardButtons buttons = QMessageBox::Ok)
        : QMessageBox(icon, programTitle(), text, buttons, openingWindow()) {
        setObjectName(icon == QMessageBox::Critical ? "ErrorBox"
                      : buttons == QMessageBox::Ok  ? "MessageBox"
                                                    : "ConfirmBox");
        setTextFormat(Qt::PlainText);
        findChild<QDialogButtonBox*>()->setCenterButtons(true);
    }

protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        // Qt sizes the box again on these; size it our way afterwards.
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                fitAndCentre();
                break;
            default:
                break;
        }
        return handled;
    }

private:
    void fitAndCentre() {
        if (!isVisible()) {
            return;
        }
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int frameWidth = frameGeometry().width() - width();
        const int widest = QGuiApplication::primaryScreen()->geometry().width() - frameWidth;
        label->setWordWrap(false);
        layout()->activate();
        // The box indents its text (beside the icon, if any); as much room
        // on the right puts the text in the middle, above the button.
        label->setContentsMargins(0, 0, label->x() - layout()->contentsRect().left(), 0);
        layout()->activate();
        int boxWidth = layout()->totalMinimumSize().width();
        if (boxWidth > widest) {  // wider than the screen: wrap at its edge
            label->setWordWrap(true);
            boxWidth = widest;
        }
        layout()->activate();
        const int boxHeight = layout()->hasHeightForWidth()
                                  ? layout()->totalHeightForWidth(boxWidth)
                                  : layout()->totalMinimumSize().height();
        setFixedSize(boxWidth, boxHeight);
        // Our own changes need no second pass.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        centreOnScreen(this);
    }
};

void showBox(QMessageBox::Icon icon, const QString& text) {
    OneLineMessageBox box(icon, text);
    box.exec();
}

}  // namespace

QString programTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showMessage(const QString& text) {
    showBox(QMessageBox::NoIcon, text);
}

bool askToConfirm(const QString& text, const QString& ok, const QString& cancel) {
    OneLineMessageBox box(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Ok)->setText(ok);
    box.button(QMessageBox::Cancel)->setText(cancel);
    return box.exec() == QMessageBox::Ok;
}

void showErrorMessage(const QString& text) {
    showBox(QMessageBox::Critical, text);
}

}  // namespace corvane
