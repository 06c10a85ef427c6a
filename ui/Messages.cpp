#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "ui/Handlers.h"
#include "ui/WindowRules.h"

namespace corvane {

namespace {
void showBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, programTitle(), text, QMessageBox::Ok);
    box.setObjectName(icon == QMessageBox::Critical ? "ErrorBox" : "MessageBox");
    box.adjustSize();
    centreOnScreen(&box);
    box.exec();
}
}  // namespace

QString programTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showMessage(const QString& text) {
    showBox(QMessageBox::NoIcon, text);
}

void showErrorMessage(const QString& text) {
    showBox(QMessageBox::Critical, text);
}

void showException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showErrorMessage(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showErrorMessage(QStringLiteral("Unknown error"));
    }
}

}  // namespace corvane
