/*
 * Takes the client's message bodies, routes each to a handler and sends what comes back through
 * the callback given to the constructor. Handle parses, and Dispatch checks the envelope, then
 * tells notifications from requests by the missing id and looks the method up in one of two
 * tables. The handlers share one Session, where edits queue their URIs; Idle empties that queue
 * and publishes diagnostics, either when the caller says so or before a message that is not an
 * edit. Requests are served only between initialize and shutdown, while exit is taken at any time.
 */
#include "server.h"

#include <kovra/version.h>

#include "features.h"
#include "message_reader.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// The returned value becomes the result of the reply; a handler reports failure by throwing, which
// Dispatch turns into an error reply.
struct RequestHandler {
    const char* method;
    Json (*handle)(Session& session, const Json& params);
};

// Returns nothing, since a notification has no id to reply to.
struct NotificationHandler {
    const char* method;
    void (*handle)(Session& session, const Json& params);
};

// A method added here also needs its capability in Initialize, or clients are not told that they
// may use it.
const RequestHandler kRequests[] = {
    {"textDocument/documentSymbol", DocumentSymbols},
    {"textDocument/hover", Hover},
    {"textDocument/inlayHint", InlayHints},
    {"textDocument/definition", Definition},
    {"textDocument/semanticTokens/full", SemanticTokens},
    {"textDocument/formatting", FormatDocument},
    {"textDocument/codeAction", CodeActions},
    {"textDocument/references", References},
    {"textDocument/rename", Rename},
};

const NotificationHandler kNotifications[] = {
    {"textDocument/didOpen", DidOpen},
    {"textDocument/didChange", DidChange},
    {"textDocument/didClose", DidClose},
};

// A template because the two tables hold different types; the array reference lets N be deduced.
// The result points into the table, and is null for an unknown method or an entry without a
// function.
template <typename Handler, std::size_t N>
const Handler* Find(const Handler (&table)[N], const std::string& method)
{
    for (const Handler& handler : table) {
        if (method == handler.method && handler.handle) {
            return &handler;
        }
    }
    return nullptr;
}

// The position encoding: UTF-8 when the client offers it, as it is what the
// documents are stored in; otherwise UTF-16, which every client must accept.
Units NegotiatedUnits(const Json& params)
{
    // Each level is tested before it is entered, because operator[] on a const JSON object must
    // not be given a missing key. Anything absent or of the wrong type ends in UTF-16.
    const Json* encodings = nullptr;
    if (params.contains("capabilities") && params["capabilities"].is_object()) {
        const Json& capabilities = params["capabilities"];
        if (capabilities.contains("general") && capabilities["general"].is_object() &&
            capabilities["general"].contains("positionEncodings")) {
            encodings = &capabilities["general"]["positionEncodings"];
        }
    }
    if (encodings && encodings->is_array()) {
        for (const Json& encoding : *encodings) {
            // An entry that is not a string compares unequal, so it is passed over without an
            // exception.
            if (encoding == "utf-8") {
                return Units::Utf8;
            }
        }
    }
    return Units::Utf16;
}

}  // namespace

Json Server::Initialize(const Json& params)
{
    // Set before the capabilities are built, as they announce the choice, and every later position
    // is converted with it.
    m_session.units = NegotiatedUnits(params);
    // The callback holds this, so the server must not be copied or moved once it is initialized.
    m_session.notify = [this](const std::string& method, const Json& notification) {
        Notify(method, notification);
    };
    // A sync change of 2 asks for incremental edits, which DidChange applies range by range.
    Json capabilities = {
        {"positionEncoding", m_session.units == Units::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"documentSymbolProvider", true},
        {"hoverProvider", true},
        {"inlayHintProvider", true},
        {"definitionProvider", true},
        {"semanticTokensProvider", {{"legend", SemanticTokenLegend()}, {"full", true}}},
        {"documentFormattingProvider", true},
        {"referencesProvider", true},
        {"renameProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix", "source.fixAll.kovra"}}}},
    };
    return {{"capabilities", capabilities}, {"serverInfo", {{"name", "kovra"}, {"version", KOVRA_VERSION_STRING}}}};
}

void Server::Reply(const Json& id, Json result)
{
    m_send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::ReplyError(const Json& id, int code, const std::string& message)
{
    m_send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::Notify(const std::string& method, const Json& params)
{
    m_send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void Server::Handle(const std::string& body)
{
    Json message;
    if (!ParseJson(body, message)) {
        // No id could be read from the body, so the error carries null.
        ReplyError(nullptr, kParseError, "the message is not JSON (or nests too deeply)");
        return;
    }
    Dispatch(message);
}

void Server::Dropped()
{
    ReplyError(nullptr, kInvalidRequest, "a message without a usable Content-Length header was dropped");
}

void Server::Dispatch(const Json& message)
{
    const bool hasId = message.is_object() && message.contains("id");
    const Json id = hasId ? message["id"] : Json();
    // A missing id is valid here and marks a notification. A fraction such as 1.5, an object or an
    // array is refused.
    const bool idValid = !hasId || id.is_string() || id.is_number_integer() || id.is_null();
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string() || !idValid) {
        // A reply from the client (to a request the server never sends) is passed over.
        if (!(message.is_object() && hasId && (message.contains("result") || message.contains("error")))) {
            // An id of a refused type is not echoed: for an id of {} the error goes out with null.
            ReplyError(idValid ? id : Json(), kInvalidRequest, "not a JSON-RPC request or notification");
        }
        return;
    }
    const std::string method = message["method"].get<std::string>();
    // With an empty object in place of missing params, a handler that looks up a required key
    // throws, and the client gets a bad params error.
    const Json params = message.contains("params") ? message["params"] : Json::object();
    if (method != "textDocument/didChange" && method != "textDocument/didOpen") {
        Idle();  // a burst of edits has ended: what the client asks next sees its findings
    }
    // Tested before the id and the state, so exit works even before initialize. ExitStatus then
    // depends on whether shutdown came first.
    if (method == "exit") {
        m_exited = true;
        return;
    }
    // Nothing may be answered to a notification, so one that is unknown, too early or after
    // shutdown is dropped silently, and a failing one is only logged.
    if (!hasId) {
        const NotificationHandler* handler = Find(kNotifications, method);
        if (handler && m_initialized && !m_shutdown) {
            try {
                handler->handle(m_session, params);
            } catch (const RequestError& error) {
                Notify("window/logMessage", {{"type", 2}, {"message", method + ": " + error.message}});
            } catch (const std::exception& error) {
                Notify("window/logMessage", {{"type", 2}, {"message", method + ": bad params: " + error.what()}});
            }
        }
        return;
    }
    if (method == "initialize") {
        if (m_initialized) {
            ReplyError(id, kInvalidRequest, "initialize was already sent");
            return;
        }
        m_initialized = true;
        // Params that are not an object are replaced by an empty one, which leads to the UTF-16
        // default.
        Reply(id, Initialize(params.is_object() ? params : Json::object()));
        return;
    }
    if (!m_initialized) {
        ReplyError(id, kServerNotInitialized, "initialize comes first");
        return;
    }
    if (m_shutdown) {
        ReplyError(id, kInvalidRequest, "the server is shutting down: only exit is left");
        return;
    }
    if (method == "shutdown") {
        m_shutdown = true;
        // The reply to shutdown is a null result. The process goes on, as only exit sets m_exited.
        Reply(id, nullptr);
        return;
    }
    const RequestHandler* handler = Find(kRequests, method);
    if (!handler) {
        ReplyError(id, kMethodNotFound, "unknown method " + method);
        return;
    }
    // RequestError does not derive from std::exception and needs its own clause. std::bad_alloc
    // does, so it must come before the general clause, which blames the params, as for a JSON key
    // that is missing or of the wrong type.
    try {
        Reply(id, handler->handle(m_session, params));
    } catch (const RequestError& error) {
        ReplyError(id, error.code, error.message);
    } catch (const std::bad_alloc&) {
        ReplyError(id, kInternalError, "out of memory");
    } catch (const std::exception& error) {
        ReplyError(id, kInvalidParams, std::string("bad params: ") + error.what());
    }
}

void Server::Idle()
{
    if (!m_initialized || m_shutdown) {
        return;
    }
    std::vector<std::string> changed;
    // The queue is taken whole, so it is already empty while the diagnostics are made and each
    // entry is handled once.
    changed.swap(m_session.changed);
    for (const std::string& uri : changed) {
        const auto found = m_session.documents.find(uri);
        // A URI can be queued twice, as when a document is opened again without a close. The first
        // entry publishes and sets the flag, and the second is skipped.
        if (found != m_session.documents.end() && !found->second.diagnosed) {
            // Set even if the check then throws: DidChange queues a document only when this flag
            // is true, so leaving it false would keep later edits from being checked.
            found->second.diagnosed = true;
            try {
                Notify("textDocument/publishDiagnostics", PublishedDiagnostics(m_session, uri, found->second));
            } catch (const std::exception& error) {
                Notify("window/logMessage", {{"type", 1}, {"message", uri + ": not checked: " + error.what()}});
            }
        }
    }
}

}  // namespace kovra_tool::lsp
