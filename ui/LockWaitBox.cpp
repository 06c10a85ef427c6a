#include "ui/LockWaitBox.h"

#include <QApplication>
#include <QProgressDialog>

#include "core/OwnTexts.h"
#include "core/StateHolder.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"

namespace corvane {

namespace {

// A wait shorter than this shows nothing: another Corvane's brief step.
constexpr std::chrono::milliseconds Noticeable{300};

}  // namespace

LockWaitBox::LockWaitBox() = default;

LockWaitBox::~LockWaitBox() = default;

bool LockWaitBox::waiting(const QString& message, std::chrono::milliseconds waited) {
    if (waited < Noticeable && !m_box) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    if (!m_box) {
        m_box = std::make_unique<QProgressDialog>(
            message, toQString(Form00->ownTexts()[OwnText::ConfirmCancel]), 0, 0,
            QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                         : QApplication::activeWindow());
        m_box->setObjectName(QStringLiteral("LockWaitBox"));
        m_box->setWindowTitle(programTitle());
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoReset(false);
        m_box->setAutoClose(false);
        m_box->show();
    }
    m_box->setLabelText(message);
    QCoreApplication::processEvents();
    // A box closed by the program (a launch that closes the window) ends
    // the wait as Cancel does.
    return !m_box->wasCanceled() && m_box->isVisible();
}

void LockWaitBox::ended() {
    m_box.reset();
}

}  // namespace corvane
