#include "platform/LocalChannel.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/Directories.h"
#include "platform/Fnv1a.h"
#include "platform/LocalChannelIo.h"
#include "platform/Process.h"

namespace corvane::os {

namespace {

constexpr std::string_view Request = "forward\n";
constexpr std::string_view ListChanged = "shards\n";
constexpr std::string_view Done = "done\n";
// How long the server gives one client: enough for any that means it, and
// no more, so that a stray client cannot hold up the next.
constexpr std::chrono::seconds ClientTime{2};

// A request's line, without its line end.
constexpr std::string_view lineOf(std::string_view request) {
    return request.substr(0, request.size() - 1);
}

std::optional<ChannelRequest> requestOf(const std::optional<std::string>& line) {
    if (line == lineOf(Request)) {
        return ChannelRequest::ComeForward;
    }
    if (line == lineOf(ListChanged)) {
        return ChannelRequest::ShardListChanged;
    }
    return std::nullopt;
}

// Sends `request` to the server over `server`, whose id line has been read;
// true once the server said that it ran.
bool ask(channel::Connection& server, std::string_view request, channel::Deadline deadline) {
    return server.write(request, deadline) && server.readLine(deadline) == lineOf(Done);
}

}  // namespace

ChannelServer::ChannelServer(const std::string& name, std::function<void(ChannelRequest)> onRequest)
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
        if (!client->write(std::to_string(processId()) + '\n', deadline)) {
            continue;
        }
        if (const auto request = requestOf(client->readLine(deadline))) {
            m_onRequest(*request);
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
    return ask(*server, Request, deadline);
}

void tellShardListChanged(const std::string& name, std::chrono::milliseconds timeout) {
    const auto now = std::chrono::steady_clock::now();
    if (const auto server = channel::connect(name, now)) {
        const auto deadline = now + timeout;
        if (server->readLine(deadline)) {
            ask(*server, ListChanged, deadline);
        }
    }
}

std::string windowChannelName(const std::string& dataDir) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(fnv1a(canonicalDirectory(dataDir))));
    return std::string("corvane-window-") + hash;
}

}  // namespace corvane::os
