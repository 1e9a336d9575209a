// The language server on one document: the input's first piece is the document's text,
// the second the text of an edit and the new name of a rename; every request the server
// answers is asked at places the input's bytes choose, before and after the edit, and the
// later pieces are sent as raw message bodies. Every request gets exactly one reply, and
// nothing escapes Handle.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "lsp/server.h"

namespace {

using Json = nlohmann::json;
using kovra::fuzz::Check;

const char* const kRequests[] = {
    "textDocument/hover",        "textDocument/definition", "textDocument/documentSymbol",
    "textDocument/semanticTokens/full", "textDocument/formatting", "textDocument/codeAction",
    "textDocument/inlayHint",    "textDocument/references", "textDocument/rename",
};

std::string Text(const std::string& bytes)
{
    // JSON carries UTF-8: bytes that are not are replaced, as a client would have.
    return Json(bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Place(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    const std::uint8_t b = size > 0 ? data[at % size] : 0;
    return {{"line", b % 8}, {"character", (b * 7) % 64}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> pieces = kovra::fuzz::SplitInput(data, size, 6);
    int replies = 0;
    kovra_tool::lsp::Server server([&](const Json& message) {
        if (message.contains("id")) {
            ++replies;
        }
    });
    int requests = 0;
    const auto send = [&](const Json& message) {
        requests += message.contains("id") ? 1 : 0;
        server.Handle(message.dump());
    };
    send({{"jsonrpc", "2.0"}, {"id", requests}, {"method", "initialize"},
          {"params", {{"capabilities", {{"general", {{"positionEncodings", {size % 2 ? "utf-8" : "utf-16"}}}}}}}}});
    const std::string uri = "file:///fuzz/defaults.tbl";
    const Json document = {{"uri", uri}};
    send({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", uri}, {"languageId", "kovra-table"}, {"version", 1},
                                        {"text", Json::parse(Text(pieces.empty() ? "" : pieces[0]))}}}}}});
    for (int round = 0; round < 2; ++round) {
        server.Idle();
        std::size_t at = static_cast<std::size_t>(round) * 17;
        for (const char* method : kRequests) {
            const Json start = Place(data, size, at++);
            const Json end = Place(data, size, at++);
            send({{"jsonrpc", "2.0"}, {"id", requests}, {"method", method},
                  {"params", {{"textDocument", document}, {"position", start},
                              {"range", {{"start", start}, {"end", end}}}, {"context", {{"diagnostics", Json::array()}}},
                              {"options", {{"tabSize", 4}, {"insertSpaces", true}}},
                              {"newName", Json::parse(Text(pieces.size() > 1 ? pieces[1] : ""))}}}});
        }
        const Json range = {{"start", Place(data, size, at++)}, {"end", Place(data, size, at++)}};
        send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
              {"params", {{"textDocument", {{"uri", uri}, {"version", 2 + round}}},
                          {"contentChanges", {{{"range", range},
                                               {"text", Json::parse(Text(pieces.size() > 1 ? pieces[1] : ""))}}}}}}});
    }
    for (std::size_t i = 2; i < pieces.size(); ++i) {
        server.Handle(pieces[i]);
    }
    server.Idle();
    Check(replies >= requests, "a request without a reply");
    return 0;
}
