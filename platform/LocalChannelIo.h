#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What each system gives the local channel (LocalChannelPosix.cpp,
// LocalChannelWin32.cpp): connections that carry lines, a listener that
// hands over clients until it is stopped, and a connect that waits for a
// server still starting. LocalChannel.cpp speaks the protocol over them.
namespace corvane::os::channel {

using Deadline = std::chrono::steady_clock::time_point;

class Connection {
public:
    virtual ~Connection() = default;
    // Writes all of `bytes` before the deadline; false otherwise.
    virtual bool write(std::string_view bytes, Deadline deadline) = 0;
    // Reads one line, without its line end, before the deadline; nothing on
    // a timeout, a closed connection or a line longer than a few hundred
    // bytes.
    virtual std::optional<std::string> readLine(Deadline deadline) = 0;
};

class Listener {
public:
    // Listens on the channel `name`, replacing what a dead server left;
    // null with `reason` when it cannot.
    static std::unique_ptr<Listener> open(const std::string& name, std::string& reason);
    virtual ~Listener() = default;
    // The next client, waiting for one; null once stop() was called.
    virtual std::unique_ptr<Connection> next() = 0;
    // Ends a wait in next(), from any thread.
    virtual void stop() = 0;
};

// Connects to the channel `name`, trying again until the deadline while no
// server listens there yet; null when none came.
std::unique_ptr<Connection> connect(const std::string& name, Deadline deadline);

}  // namespace corvane::os::channel
