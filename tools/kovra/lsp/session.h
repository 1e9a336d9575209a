#ifndef KOVRA_TOOL_LSP_SESSION_H
#define KOVRA_TOOL_LSP_SESSION_H

// What the server knows between messages: how the client counts characters and the
// documents it has open.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document.h"
#include "finding_reports.h"

namespace kovra_tool::lsp {

// A request the server answers with an error, thrown by a handler.
struct RequestError {
    int code;
    std::string message;
};

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

struct OpenDocument {
    Document document;
    std::string path;           // the file the URI names; empty when it names none
    long long version = 0;
    bool diagnosed = false;     // its diagnostics were published since the last change
    std::unique_ptr<FileReport> checked;  // what kovra check finds in it; null until asked since the last change
};

struct Session {
    Units units = Units::Utf16;
    std::map<std::string, OpenDocument> documents;  // by URI
    std::vector<std::string> changed;  // URIs whose diagnostics are due, in the order of their edits
    // Sends a notification to the client.
    std::function<void(const std::string& method, const nlohmann::json& params)> notify;

    // The open document a request's params.textDocument.uri names; throws a
    // RequestError when it is not open.
    OpenDocument& Named(const nlohmann::json& params);
    // A position of the protocol as an object, and back.
    nlohmann::json ToJson(const Position& position) const;
    Position FromJson(const nlohmann::json& position) const;
    nlohmann::json Range(const Position& start, const Position& end) const;
    // The one text edit that turns the document's text into text: the stretch between
    // what they share at the start and at the end.
    nlohmann::json EditTo(const Document& document, const std::string& text) const;
};

// The file a file: URI names, percent escapes decoded; empty for any other URI.
std::string PathOfUri(const std::string& uri);

}  // namespace kovra_tool::lsp

#endif
