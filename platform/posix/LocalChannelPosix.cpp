/*
 * Carries bytes between processes of one user over a stream socket whose path both ends derive
 * from the same channel name. Listener::open binds that path and next hands out a connection for
 * each accepted client, while connect retries until a server listens or the deadline passes.
 * Sockets are polled before each transfer, so deadlines hold and the server's stop pipe can
 * interrupt a wait. Connections borrow the pipe's reading end from their listener and must not be
 * used after it is destroyed.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/LocalChannelIo.h"
#include "platform/posix/FilesPosix.h"

// A Unix domain socket in the user's runtime directory ($XDG_RUNTIME_DIR,
// which only the user may enter); without one, in the temporary directory
// with the user's id in its name and no access for others.
namespace corvane::os::channel {

namespace {

using posix::Descriptor;

// The limit counts bytes before the newline: a line of 255 is accepted, while 256 bytes without a
// newline make readLine give up.
constexpr std::size_t LongestLine = 256;

// A relative or unset runtime directory is passed over. For name "x" and user id 1000 the fallback
// is "/tmp/x-1000".
std::string socketPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + '/' + name;
    }
    return "/tmp/" + name + '-' + std::to_string(::getuid());
}

// The socket address of `path`; false when the path is too long for one.
bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too, hence >=: with Linux's 108-byte sun_path, the longest
    // usable path has 107 bytes.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Never negative, because poll takes a negative timeout as endless. A past deadline gives 0, which
// still lets poll look once.
int millisecondsUntil(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits until `fd` is ready for `events`; false at the deadline or once
// `stop` (a pipe's reading end, or -1) became readable.
bool waitFor(int fd, short events, Deadline deadline, int stop) {
    pollfd watched[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
    for (;;) {
        // The time left is computed anew on each round, so interrupting signals do not extend the
        // wait.
        const int ready = ::poll(watched, stop >= 0 ? 2 : 1, millisecondsUntil(deadline));
        if (ready > 0) {
            // Stop wins even when the socket is ready as well. An error or hang-up also sets
            // revents, and the send or recv that follows then reports it.
            return watched[0].revents != 0 && (stop < 0 || watched[1].revents == 0);
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

class SocketConnection : public Connection {
public:
    // `stop`: the server's stop pipe, which ends every wait; -1 for a client.
    explicit SocketConnection(int fd, int stop = -1) : m_socket(fd), m_stop(stop) {}

    // A false result can come after part of the bytes has gone out.
    bool write(std::string_view bytes, Deadline deadline) override {
        while (!bytes.empty()) {
            if (!waitFor(m_socket.get(), POLLOUT, deadline, m_stop)) {
                return false;
            }
            // The flags keep send from blocking past the deadline and turn a closed peer into an
            // error instead of a SIGPIPE.
            const ssize_t written =
                ::send(m_socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
            bytes.remove_prefix(written > 0 ? std::size_t(written) : 0);
        }
        return true;
    }

    // Reads one byte at a time so that whatever follows the newline stays in the socket for the
    // next call. The newline is dropped, and an unfinished line is lost on failure.
    std::optional<std::string> readLine(Deadline deadline) override {
        std::string line;
        while (line.size() < LongestLine) {
            if (!waitFor(m_socket.get(), POLLIN, deadline, m_stop)) {
                return std::nullopt;
            }
            char c = 0;
            const ssize_t got = ::recv(m_socket.get(), &c, 1, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                return std::nullopt;
            }
            if (got == 1 && c == '\n') {
                return line;
            }
            // Appends nothing when recv was interrupted or had no data, and the loop waits again.
            line.append(std::size_t(got == 1), c);
        }
        return std::nullopt;
    }

private:
    Descriptor m_socket;
    // Borrowed from the listener, so it is not closed here.
    int m_stop;
};

class SocketListener : public Listener {
public:
    SocketListener(int socket, int stopRead, int stopWrite, std::string path)
        : m_socket(socket), m_stopRead(stopRead), m_stopWrite(stopWrite), m_path(std::move(path)) {}
    ~SocketListener() override { ::unlink(m_path.c_str()); }

    std::unique_ptr<Connection> next() override {
        pollfd watched[2] = {{m_socket.get(), POLLIN, 0}, {m_stopRead.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
                return nullptr;
            }
            // Checked before the socket, so a client still waiting is not accepted once stop was
            // called.
            if (watched[1].revents != 0) {
                return nullptr;
            }
            if (watched[0].revents != 0) {
                const int client = ::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    return std::make_unique<SocketConnection>(client, m_stopRead.get());
                }
            }
        }
    }

    // The byte is never read, so the pipe stays readable and ends later waits as well as current
    // ones.
    void stop() override {
        const char wake = 0;
        static_cast<void>(::write(m_stopWrite.get(), &wake, 1));
    }

private:
    Descriptor m_socket;
    Descriptor m_stopRead;
    Descriptor m_stopWrite;
    std::string m_path;
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& name, std::string& reason) {
    const std::string path = socketPath(name);
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        reason = "the channel's path is too long: " + path;
        return nullptr;
    }
    Descriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int stop[2] = {-1, -1};
    // A socket left by a server that died: its name is free again.
    ::unlink(path.c_str());
    // The pipe comes last, so when an earlier step fails there are no pipe ends to close.
    if (listening.get() < 0 ||
        ::bind(listening.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(listening.get(), 4) != 0 ||
        ::pipe2(stop, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<SocketListener>(listening.release(), stop[0], stop[1], path);
}

std::unique_ptr<Connection> connect(const std::string& name, Deadline deadline) {
    sockaddr_un address{};
    if (!addressOf(socketPath(name), address)) {
        return nullptr;
    }
    for (;;) {
        // Each attempt gets a fresh socket, and the failed one is closed at the end of its round.
        Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) {
            return nullptr;
        }
        if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return std::make_unique<SocketConnection>(socket.release());
        }
        // Only a missing socket file or one that nobody listens on is worth another try; other
        // errors end at once.
        if ((errno != ENOENT && errno != ECONNREFUSED) ||
            std::chrono::steady_clock::now() >= deadline) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // not listening yet
    }
}

}  // namespace corvane::os::channel
