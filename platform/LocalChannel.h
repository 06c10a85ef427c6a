#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A local channel between two programs of this user: the way a second start
// of the window asks the first to come forward. A Unix domain socket in the
// user's runtime directory (POSIX), a named pipe that admits this user alone
// (Windows). The server serves on a thread of its own, so that waiting for a
// client costs the program nothing; no file is polled.
namespace corvane::os {

namespace channel {
class Listener;
}

// What a client asks of the server.
enum class ChannelRequest {
    ComeForward,       // a second start of the window
    ShardListChanged,  // the command line changed the shard list
};

class ChannelServer {
public:
    // Serves the channel `name` (a plain name, see channelPath): each client
    // is sent this process's id, so that it can let this process come
    // forward; when it then asks, `onRequest` runs on the server's thread
    // with what it asked, and the client is told. What a dead server of that
    // name left is replaced: call this only while holding the right to the
    // name (a lock).
    ChannelServer(const std::string& name, std::function<void(ChannelRequest)> onRequest);
    // Stops serving and removes the channel.
    ~ChannelServer();
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;

    // Whether the channel could be made; otherwise, why not.
    bool serving() const { return m_listener != nullptr; }
    const std::string& reason() const { return m_reason; }

private:
    void serve();

    std::function<void(ChannelRequest)> m_onRequest;
    std::unique_ptr<channel::Listener> m_listener;
    std::string m_reason;
    std::thread m_thread;
};

// Asks the server of the channel `name` to run its request, letting it take
// the foreground first (see letComeForward). Waits up to `timeout` in all,
// also for a server that is still starting; true once the server said that
// its request ran.
bool askServer(const std::string& name, std::chrono::milliseconds timeout);

// Tells the server of the channel `name` that the shard list changed, when
// one listens there now: it never waits for a server to come, and gives
// one that does not answer at most `timeout`.
void tellShardListChanged(const std::string& name, std::chrono::milliseconds timeout);

// The name of the channel that the window of the data directory `dataDir`
// serves.
std::string windowChannelName(const std::string& dataDir);

}  // namespace corvane::os
