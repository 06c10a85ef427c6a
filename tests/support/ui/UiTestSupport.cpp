/*
 * Drives modal dialogs from within a test, which would otherwise block while such a dialog runs
 * its own event loop. A script holds steps in order; while the action runs, a timer looks for the
 * active modal widget and hands it to the front step. The step makers and the one-box helper build
 * on that script; the other helpers show windows, work drop-downs and give a test its own working
 * directory.
 */
#include "support/ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/Directories.h"

namespace corvane::test {

ModalScript& ModalScript::then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
}

// A step counts as run once its handler is queued. Steps whose dialog did not show stay in the
// script, so a second run would start with them.
int ModalScript::run(const std::function<void()>& action) {
    int ran = 0;
    // Keeps one dialog from using up two steps while it stays open. The pointer turns null when
    // the dialog is deleted, so a new one at the same address still counts as new.
    QPointer<QWidget> last;
    QPointer<QWidget> passedOver;
    QElapsedTimer passedOverFor;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last.data() || !modal->isVisible() || m_steps.empty()) {
            return;
        }
        const QMetaObject* waitsFor = m_steps.front().waitsFor;
        if (waitsFor != nullptr && waitsFor->cast(modal) == nullptr) {
            // Only for a while: a dialog that stays is not the one waited
            // for, and the test would wait in its loop for good.
            if (modal != passedOver.data()) {
                passedOver = modal;
                passedOverFor.start();
            } else if (passedOverFor.hasExpired(10'000)) {
                ADD_FAILURE() << "expected a " << waitsFor->className() << ", got "
                              << modal->metaObject()->className();
                modal->close();
            }
            return;
        }
        last = modal;
        ++ran;
        // Run the handler outside this timer's slot: a dialog it opens runs
        // a nested loop, in which this timer must go on finding dialogs.
        QMetaObject::invokeMethod(
            &poll,
            [handler = std::move(m_steps.front().handler), dialog = QPointer<QWidget>(modal)] {
                // The dialog may have been deleted between the queueing and this call.
                if (dialog) {
                    handler(dialog);
                }
            },
            Qt::QueuedConnection);
        // Popped before the queued handler runs, so that a dialog the handler opens meets the next
        // step.
        m_steps.pop_front();
    });
    poll.start();
    // Blocks until the dialogs it opens have closed; the timer fires in their loops.
    action();
    poll.stop();
    return ran;
}

ModalScript::Step clickOkOfMessageBox(QString* text) {
    const auto clickOk = [text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        if (text != nullptr) {
            *text = box->text();
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    return {clickOk, QMessageBox::staticMetaObject};
}

ModalScript::Step onLockWaitBox(QString* text, std::function<void(QWidget* box)> act) {
    const auto handle = [text, act = std::move(act)](QWidget* dialog) {
        auto* box = qobject_cast<QProgressDialog*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), QStringLiteral("LockWaitBox"));
        if (text != nullptr) {
            *text = box->labelText();
        }
        if (act) {
            act(box);
        } else {
            box->cancel();
        }
    };
    return {handle, QProgressDialog::staticMetaObject};
}

std::optional<QString> answerMessageBox(const std::function<void()>& action) {
    QString text;
    ModalScript script;
    script.then(clickOkOfMessageBox(&text));
    // No box is told apart from a box with an empty text.
    if (script.run(action) == 0) {
        return std::nullopt;
    }
    return text;
}

QPoint centredPosition(const QWidget* window, QSize outer) {
    // Integer division drops the half pixel: on a 1920 x 1080 screen, a 536 x 365 window goes to
    // (692, 357).
    const QSize screen = window->screen()->geometry().size();
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

void showAndActivate(QWidget* window) {
    window->show();
    // Handling one event may post another, which a later pass picks up.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

void later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

void unexpectedModal(QWidget* dialog) {
    ADD_FAILURE() << "unexpected modal window " << dialog->metaObject()->className() << " "
                  << dialog->objectName().toStdString();
    dialog->close();
}

void pickItem(QComboBox* box, int index) {
    box->setFocus();
    if (box->isEditable()) {
        QTest::keyClick(box, Qt::Key_Home);  // leave the text as it is
    }
    // The list must be open before the item's rectangle is asked for; that rectangle is in
    // viewport coordinates, hence the click there.
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

UiTest::UiTest() : m_savedDirectory(os::currentDirectory()) {
    os::setCurrentDirectory(dir.path());
}

UiTest::~UiTest() {
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time dir goes.
    os::setCurrentDirectory(m_savedDirectory);
}

}  // namespace corvane::test
