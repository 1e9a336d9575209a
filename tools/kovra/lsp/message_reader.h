#ifndef KOVRA_TOOL_LSP_MESSAGE_READER_H
#define KOVRA_TOOL_LSP_MESSAGE_READER_H

// The framing of the language server protocol: header lines, an empty line, then a body
// of Content-Length bytes; and the JSON of a body. Any input is safe: sizes and nesting
// are bounded, and a malformed header block is skipped to the next one.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kovra_tool::lsp {

// The largest body taken in; a longer one is read past and dropped.
constexpr std::size_t kMaxBodyBytes = std::size_t(64) << 20;
// The longest header block taken in: a client sends two short lines.
constexpr std::size_t kMaxHeaderBytes = 8192;
// The deepest nesting of arrays and objects parsed; no request of the protocol nests half as deep.
constexpr int kMaxJsonDepth = 64;

class MessageReader {
public:
    // Fills buffer with up to size bytes; 0 at the end of the input.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
    explicit MessageReader(Source source) : m_source(std::move(source)) {}

    enum class Result {
        Message,  // body holds the next message
        Dropped,  // a header block without a usable Content-Length, or a body too long: passed over
        End,      // the input ended, possibly inside a message
    };
    // The next message; Dropped and End leave body empty.
    Result Next(std::string& body);
    // Whether a whole message (or a header block to drop) is already buffered, so that
    // reading on would not wait for the client.
    bool HasBuffered() const;

private:
    bool Fill();
    // Drops count bytes of input, buffered or not; false when the input ends first.
    bool Skip(std::size_t count);

    Source m_source;
    std::string m_buffer;
    std::vector<char> m_chunk;  // what one read of the source fills
    std::size_t m_at = 0;  // start of the unread bytes in m_buffer
    bool m_ended = false;
};

// The Content-Length of a header block (without its empty line); false when it has
// none, more than one, or one that is not a decimal number up to kMaxBodyBytes. length
// receives a longer value too, with false, so that its body can be passed over.
bool ContentLength(const std::string& headers, std::size_t& length);

// Parses a body as JSON; false for invalid JSON, invalid UTF-8 in a string, or nesting
// deeper than kMaxJsonDepth. Never throws.
bool ParseJson(const std::string& body, nlohmann::json& out);

// A message framed for the client. Text that is not valid UTF-8 is replaced, never thrown on.
std::string FrameMessage(const nlohmann::json& message);

}  // namespace kovra_tool::lsp

#endif
