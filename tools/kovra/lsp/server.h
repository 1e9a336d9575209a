#ifndef KOVRA_TOOL_LSP_SERVER_H
#define KOVRA_TOOL_LSP_SERVER_H

// The language server: answers the messages of one client, one at a time, in order.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "session.h"

namespace kovra_tool::lsp {

class Server {
public:
    // Takes each message the server sends to the client.
    using Send = std::function<void(const nlohmann::json& message)>;
    explicit Server(Send send) : m_send(std::move(send)) {}

    // Handles one message body as read from the client, valid or not.
    void Handle(const std::string& body);
    // Tells the server that no message waits: it publishes the diagnostics of the
    // documents changed since, so a burst of typing is checked once. Any message but
    // an edit does the same first.
    void Idle();
    // Reports a message the framing dropped.
    void Dropped();

    bool Exited() const { return m_exited; }
    // 0 when exit followed shutdown, 1 otherwise (also when the input ended).
    int ExitStatus() const { return m_exited && m_shutdown ? 0 : 1; }

private:
    void Dispatch(const nlohmann::json& message);
    void Reply(const nlohmann::json& id, nlohmann::json result);
    void ReplyError(const nlohmann::json& id, int code, const std::string& message);
    nlohmann::json Initialize(const nlohmann::json& params);
    void Notify(const std::string& method, const nlohmann::json& params);

    Send m_send;
    Session m_session;
    bool m_initialized = false;
    bool m_shutdown = false;
    bool m_exited = false;
};

}  // namespace kovra_tool::lsp

#endif
