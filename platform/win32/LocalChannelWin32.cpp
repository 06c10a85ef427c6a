/*
 * Carries bytes both ways between a listening process and one client at a time. Listener::open
 * creates the single pipe instance, next waits on it for a client, and connect opens the client's
 * end; either end is then a PipeConnection, whose reads and writes are completed by finish. A
 * server's connection borrows the listener's pipe and stop event, so the listener must outlive it.
 * It must also be destroyed before next is called again, since its destructor disconnects the pipe
 * for another client.
 */
#include <windows.h>
// sddl.h needs windows.h before it.
#include <sddl.h>

#include <thread>

#include "platform/LocalChannelIo.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

// A named pipe, \\.\pipe\NAME, that admits this user alone and no remote
// client. Its reads and writes are overlapped, so that each can end at a
// deadline, and the listener's wait ends when it is stopped.
namespace corvane::os::channel {

namespace {

constexpr std::size_t LongestLine = 256;

std::wstring pipeName(const std::string& name) {
    return L"\\\\.\\pipe\\" + win32::wide(name);
}

DWORD millisecondsUntil(Deadline deadline) {
    // The largest deadline means no limit. Otherwise the time left is cut to whole milliseconds:
    // 0.9 ms gives 0, as does a deadline already past, and the wait then only checks.
    if (deadline == Deadline::max()) {
        return INFINITE;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? DWORD(left.count()) : 0;
}

// Closes a handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~Handle() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Ends an overlapped operation that `started` began on `pipe`: waits for it
// until the deadline or until `stop` (an event, or null) is signalled,
// cancelling it then.
bool finish(HANDLE pipe, OVERLAPPED& operation, BOOL started, DWORD& done, Deadline deadline,
            HANDLE stop) {
    // A pending operation is the normal case, reported as a failed start. The last error is read
    // here, so callers must make no system call between starting the operation and this.
    if (!started && ::GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    // With both signalled, the wait reports the lower index, so a completed operation wins over
    // the stop.
    const HANDLE waited[2] = {operation.hEvent, stop};
    const DWORD woken = ::WaitForMultipleObjects(stop != nullptr ? 2 : 1, waited, FALSE,
                                                 millisecondsUntil(deadline));
    // Cancelling only asks for the end. Until then the system may still write to `operation` and
    // to a read's buffer, which are the caller's locals, so this waits (TRUE) before it returns.
    if (woken != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &operation);
        ::GetOverlappedResult(pipe, &operation, &done, TRUE);
        return false;
    }
    return ::GetOverlappedResult(pipe, &operation, &done, FALSE) != 0;
}

class PipeConnection : public Connection {
public:
    // `stop`: the server's stop event, which ends every wait (null for a
    // client, whose end is closed rather than disconnected).
    PipeConnection(HANDLE pipe, HANDLE stop) : m_pipe(pipe), m_stop(stop) {}
    ~PipeConnection() override {
        // A server's pipe belongs to the listener and is used again after the disconnect; a client
        // owns its handle.
        if (m_stop != nullptr) {
            ::DisconnectNamedPipe(m_pipe);
        } else {
            ::CloseHandle(m_pipe);
        }
    }

    bool write(std::string_view bytes, Deadline deadline) override {
        // One deadline covers all the rounds; what a round leaves unwritten goes into the next.
        while (!bytes.empty()) {
            OVERLAPPED operation{};
            operation.hEvent = m_event.get();
            DWORD done = 0;
            const BOOL started =
                ::WriteFile(m_pipe, bytes.data(), DWORD(bytes.size()), nullptr, &operation);
            if (!finish(m_pipe, operation, started, done, deadline, m_stop)) {
                return false;
            }
            bytes.remove_prefix(done);
        }
        return true;
    }

    std::optional<std::string> readLine(Deadline deadline) override {
        std::string line;
        // One byte per read, so that nothing after the line end is taken from the pipe. A line can
        // have 255 characters: if the 256th byte is not the line end, the result is nothing.
        while (line.size() < LongestLine) {
            char c = 0;
            OVERLAPPED operation{};
            operation.hEvent = m_event.get();
            DWORD done = 0;
            const BOOL started = ::ReadFile(m_pipe, &c, 1, nullptr, &operation);
            if (!finish(m_pipe, operation, started, done, deadline, m_stop) || done == 0) {
                return std::nullopt;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return std::nullopt;
    }

private:
    HANDLE m_pipe;
    HANDLE m_stop;
    // Reads and writes share this event, so a connection can have only one operation under way at
    // a time.
    Handle m_event{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

// A security descriptor that gives this user alone access.
class UserOnly {
public:
    UserOnly() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            return;
        }
        char buffer[256];
        DWORD size = 0;
        char* sid = nullptr;
        if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
            ::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
            const std::string descriptor = std::string("D:P(A;;GA;;;") + sid + ")";
            ::ConvertStringSecurityDescriptorToSecurityDescriptorA(
                descriptor.c_str(), SDDL_REVISION_1, &m_descriptor, nullptr);
            ::LocalFree(sid);
        }
        ::CloseHandle(token);
    }
    ~UserOnly() { ::LocalFree(m_descriptor); }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;

    // The result points into this object, which must live until the pipe is created.
    SECURITY_ATTRIBUTES* attributes() {
        m_attributes = {sizeof m_attributes, m_descriptor, FALSE};
        return m_descriptor != nullptr ? &m_attributes : nullptr;
    }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

class PipeListener : public Listener {
public:
    explicit PipeListener(HANDLE pipe) : m_pipe(pipe) {}

    std::unique_ptr<Connection> next() override {
        OVERLAPPED operation{};
        operation.hEvent = m_connected.get();
        const BOOL started = ::ConnectNamedPipe(m_pipe.get(), &operation);
        DWORD done = 0;
        // A client may connect between the pipe's creation and this call. That is reported as
        // ERROR_PIPE_CONNECTED with no operation begun, so finish would take it for a failure.
        if ((started || ::GetLastError() != ERROR_PIPE_CONNECTED) &&
            !finish(m_pipe.get(), operation, started, done, Deadline::max(), m_stop.get())) {
            return nullptr;
        }
        return std::make_unique<PipeConnection>(m_pipe.get(), m_stop.get());
    }

    // The event is manual-reset and nothing resets it, so waits that begin later see it too.
    void stop() override { ::SetEvent(m_stop.get()); }

private:
    Handle m_pipe;
    Handle m_connected{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    Handle m_stop{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& name, std::string& reason) {
    UserOnly security;
    // The first-instance flag makes creation fail when the name is already in use, so a second
    // listener gets null and a reason.
    const HANDLE pipe = ::CreateNamedPipeW(
        pipeName(name).c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 512, 512,
        0, security.attributes());
    if (pipe == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return nullptr;
    }
    return std::make_unique<PipeListener>(pipe);
}

std::unique_ptr<Connection> connect(const std::string& name, Deadline deadline) {
    const std::wstring pipe = pipeName(name);
    for (;;) {
        const HANDLE server = ::CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (server != INVALID_HANDLE_VALUE) {
            return std::make_unique<PipeConnection>(server, nullptr);
        }
        const DWORD error = ::GetLastError();
        // The deadline is checked after a failed try, so one try is made even when it has passed.
        // Other errors end the tries at once.
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY) ||
            std::chrono::steady_clock::now() >= deadline) {
            return nullptr;
        }
        // Not listening yet, or busy with another client.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace corvane::os::channel
