#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "platform/LocalChannel.h"

namespace corvane {

// One window per data directory, so that two windows never save over each
// other's shard list. The first window started on a data directory holds
// its window lock (WindowLockName there) for its whole run, which the
// system releases however it ends, and serves a local channel named after
// the directory (os::ChannelServer). A window started later on the same
// directory finds the lock taken, asks the first one over the channel to
// come forward, and ends. The modes of the command line take no part.
class SingleWindow : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // this is the data directory's window
        HandedOver,  // the running window came forward: this one ends
        Unanswered,  // another holds the directory but did not answer in time
    };

    // Takes the window lock of the data directory `dataDir`, or asks the
    // window that holds it to come forward. Where no lock can be made there
    // (a read-only directory), this is the first window, unguarded.
    explicit SingleWindow(const std::string& dataDir);
    ~SingleWindow() override;

    Role role() const { return m_role; }

    // The first window only: a later start on the same directory runs
    // `comeForward` from the message loop, and a change of the shard list by
    // the command line `shardListChanged`.
    void serve(std::function<void()> comeForward, std::function<void()> shardListChanged);

private:
    std::string m_channel;
    std::optional<os::FileLock> m_lock;
    Role m_role = Role::First;
    std::unique_ptr<os::ChannelServer> m_server;
};

// The window lock's file name in the data directory.
inline constexpr const char* WindowLockName = "Corvane-window.lock";

// Brings the program's windows back when minimized, and `window`, or the
// modal dialog open over it, to the front.
void bringForward(QWidget* window);

}  // namespace corvane
