#include "platform/LocalChannel.h"

#include <charconv>

#include "platform/LocalChannelIo.h"
#include "platform/Process.h"

namespace corvane::os {

namespace {

constexpr std::string_view Request = "forward\n";
constexpr std::string_view Done = "done\n";
// How long the server gives one client: enough for any that means it, and
// no more, so that a stray client cannot hold up the next.
constexpr std::chrono::seconds ClientTime{2};

}  // namespace

ChannelServer::ChannelServer(const std::string& name, std::function<void()> onRequest)
    : m_onRequest(std::move(onRequest)), m_listener(channel::Listener::open(name, m_reason)) {
    if (m_listener) {
        m_thread = std::thread([this] { serve(); });
    }
}

ChannelServer::~ChannelServer() {
    if (m_listener) {
        m_listener->stop();
        m_thread.join();
    }
}

void ChannelServer::serve() {
    while (const auto client = m_listener->next()) {
        const auto deadline = std::chrono::steady_clock::now() + ClientTime;
        if (client->write(std::to_string(processId()) + '\n', deadline) &&
            client->readLine(deadline) == Request.substr(0, Request.size() - 1)) {
            m_onRequest();
            // The answer is read before the connection goes: a pipe's
            // unread bytes would go with it.
            if (client->write(Done, deadline)) {
                client->readLine(deadline);  // until the client hangs up
            }
        }
    }
}

bool askServer(const std::string& name, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto server = channel::connect(name, deadline);
    if (!server) {
        return false;
    }
    const std::optional<std::string> id = server->readLine(deadline);
    std::int64_t processId = 0;
    if (!id || std::from_chars(id->data(), id->data() + id->size(), processId).ec != std::errc()) {
        return false;
    }
    letComeForward(processId);
    return server->write(Request, deadline) &&
           server->readLine(deadline) == Done.substr(0, Done.size() - 1);
}

}  // namespace corvane::os
