#include "ui/SingleWindow.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane {

namespace {

// How long a later window waits for the first: long enough for one that is
// itself still starting (between its lock and its channel).
constexpr std::chrono::milliseconds AnswerTime{5000};

}  // namespace

SingleWindow::SingleWindow(const std::string& dataDir) : m_channel(os::windowChannelName(dataDir)) {
    m_lock.emplace(path::withTrailingSeparator(dataDir) + WindowLockName,
                   std::chrono::milliseconds(0));
    if (m_lock->state() == os::FileLock::State::Busy) {
        m_lock.reset();
        m_role = os::askServer(m_channel, AnswerTime) ? Role::HandedOver : Role::Unanswered;
    }
}

SingleWindow::~SingleWindow() = default;

void SingleWindow::serve(std::function<void()> comeForward,
                         std::function<void()> shardListChanged) {
    if (!m_lock || !m_lock->held()) {
        return;  // unguarded: the channel may be another window's
    }
    // Requests come on the server's thread; the window comes forward on its
    // own. Without a channel the window still works; later windows then
    // wait in vain and say so.
    m_server = std::make_unique<os::ChannelServer>(
        m_channel, [this, comeForward = std::move(comeForward),
                    shardListChanged = std::move(shardListChanged)](os::ChannelRequest request) {
            QMetaObject::invokeMethod(
                this, request == os::ChannelRequest::ComeForward ? comeForward : shardListChanged,
                Qt::QueuedConnection);
        });
}

void bringForward(QWidget* window) {
    // Every window of the program comes back, the main window first: a
    // window manager minimizes the dialogs with the window they belong to,
    // and Windows shows a dialog only while its owner is not minimized.
    QWidgetList shown{window};
    for (QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other != window && other->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
            shown.append(other);
        }
    }
    for (QWidget* each : shown) {
        each->setWindowState(each->windowState() & ~Qt::WindowMinimized);
        os::restoreMinimized(each->winId());
    }
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = window;
    }
    front->raise();
    front->activateWindow();
}

}  // namespace corvane
