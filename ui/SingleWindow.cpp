#include "ui/SingleWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "platform/Directories.h"
#include "platform/Fnv1a.h"
#include "platform/PathRules.h"
#include "platform/Process.h"

namespace corvane {

namespace {

// What the two windows say: the first sends its process id on connection,
// the later one asks it forward, and the first answers once it has come.
constexpr char ForwardRequest[] = "forward\n";
constexpr char ForwardDone[] = "done\n";

// How long a later window waits for the first: long enough for one that is
// itself still starting (between its lock and its channel).
constexpr int AnswerMilliseconds = 5000;

// The channel's name for the data directory, private to this user.
QString channelFor(const std::string& dataDir) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(fnv1a(os::canonicalDirectory(dataDir))));
    return QString::fromLocal8Bit(os::privateChannelName(std::string("corvane-window-") + hash));
}

// Reads a line from `socket`, waiting up to the deadline.
QByteArray readLine(QLocalSocket& socket, const QDeadlineTimer& deadline) {
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return {};
        }
    }
    return socket.readLine();
}

}  // namespace

SingleWindow::SingleWindow(const std::string& dataDir) : m_channel(channelFor(dataDir)) {
    m_lock.emplace(path::withTrailingSeparator(dataDir) + WindowLockName,
                   std::chrono::milliseconds(0));
    if (m_lock->state() == os::FileLock::State::Busy) {
        m_lock.reset();
        m_role = handOver();
    }
}

SingleWindow::~SingleWindow() = default;

SingleWindow::Role SingleWindow::handOver() {
    const QDeadlineTimer deadline(AnswerMilliseconds);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_channel);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return Role::Unanswered;
        }
        QThread::msleep(20);  // the first window is not listening yet
    }
    const QByteArray processId = readLine(socket, deadline).trimmed();
    if (processId.isEmpty()) {
        return Role::Unanswered;
    }
    os::letComeForward(processId.toLongLong());
    socket.write(ForwardRequest);
    return socket.waitForBytesWritten(int(deadline.remainingTime())) &&
                   readLine(socket, deadline) == ForwardDone
               ? Role::HandedOver
               : Role::Unanswered;
}

void SingleWindow::serve(std::function<void()> comeForward) {
    if (!m_lock || !m_lock->held()) {
        return;  // unguarded: the channel may be another window's
    }
    m_comeForward = std::move(comeForward);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock's holder gets here: a channel of that name is what a
    // window that died left behind.
    QLocalServer::removeServer(m_channel);
    connect(m_server, &QLocalServer::newConnection, this, &SingleWindow::answer);
    // Without a channel the window still works; later windows then wait in
    // vain and say so.
    m_server->listen(m_channel);
}

void SingleWindow::answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() || socket->readLine() != ForwardRequest) {
                return;
            }
            m_comeForward();
            socket->write(ForwardDone);
            socket->disconnectFromServer();
        });
        socket->write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }
}

void bringForward(QWidget* window) {
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = window;
    }
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->show();
    front->raise();
    front->activateWindow();
}

}  // namespace corvane
