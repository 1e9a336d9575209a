#include "message_reader.h"

#include <algorithm>

namespace kovra_tool::lsp {

namespace {

constexpr std::size_t kChunk = 1 << 16;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Where the empty line that ends a header block ends, from at; npos when not in text.
// Lines end in CR LF as the protocol says, or in LF alone as a hand-typed session sends.
std::size_t BlockEnd(const std::string& text, std::size_t at)
{
    for (std::size_t line = at;;) {
        const std::size_t lf = text.find('\n', line);
        if (lf == std::string::npos) {
            return lf;
        }
        if (lf == line || (lf == line + 1 && text[line] == '\r')) {
            return lf + 1;
        }
        line = lf + 1;
    }
}

// The depth of the deepest array or object in a JSON text, strings skipped; stops
// counting once it passes limit.
int NestingDepth(const std::string& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ContentLength(const std::string& headers, std::size_t& length)
{
    bool found = false;
    bool usable = false;
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos) {
            end = headers.size();
        }
        std::string line = headers.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || Lowered(line.substr(0, colon)) != "content-length") {
            continue;
        }
        if (found) {
            return false;  // two lengths: which one the client meant is anyone's guess
        }
        found = true;
        std::size_t i = colon + 1;
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        std::size_t value = 0;
        std::size_t digits = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
            if (value > kMaxBodyBytes) {
                continue;  // already too long: only the digits are still read
            }
            value = value * 10 + static_cast<std::size_t>(line[i] - '0');
        }
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        usable = digits > 0 && i == line.size();
        length = value;
        usable = usable && value <= kMaxBodyBytes;
    }
    return found && usable;
}

bool MessageReader::Fill()
{
    if (m_ended) {
        return false;
    }
    if (m_at > 0 && m_at * 2 >= m_buffer.size()) {
        m_buffer.erase(0, m_at);
        m_at = 0;
    }
    m_chunk.resize(kChunk);
    const std::size_t got = std::min(m_source(m_chunk.data(), kChunk), kChunk);
    m_buffer.append(m_chunk.data(), got);
    m_ended = got == 0;
    return !m_ended;
}

bool MessageReader::Skip(std::size_t count)
{
    while (m_buffer.size() - m_at < count) {
        count -= m_buffer.size() - m_at;
        m_buffer.clear();
        m_at = 0;
        if (!Fill()) {
            return false;
        }
    }
    m_at += count;
    return true;
}

MessageReader::Result MessageReader::Next(std::string& body)
{
    body.clear();
    // Line ends between messages are no header block: passed over without a word.
    while (m_at < m_buffer.size() || Fill()) {
        if (m_buffer[m_at] == '\n') {
            ++m_at;
        } else if (m_buffer[m_at] == '\r' && (m_at + 1 < m_buffer.size() || Fill()) && m_buffer[m_at + 1] == '\n') {
            m_at += 2;
        } else {
            break;
        }
    }
    std::size_t end = BlockEnd(m_buffer, m_at);
    while (end == std::string::npos) {
        if (m_buffer.size() - m_at > kMaxHeaderBytes) {
            // No end of the headers in sight: drop what came and look for the next block.
            Skip(m_buffer.size() - m_at);
            return Result::Dropped;
        }
        if (!Fill()) {
            return Result::End;
        }
        end = BlockEnd(m_buffer, m_at);
    }
    std::size_t length = 0;
    const bool usable = end - m_at <= kMaxHeaderBytes &&
                        ContentLength(m_buffer.substr(m_at, end - m_at), length);
    m_at = end;
    if (!usable) {
        // A length too large is read past so that the next message is found; without
        // one, the next header block may start right here.
        if (length > kMaxBodyBytes && !Skip(length)) {
            return Result::End;
        }
        return Result::Dropped;
    }
    while (m_buffer.size() - m_at < length) {
        if (!Fill()) {
            return Result::End;
        }
    }
    body.assign(m_buffer, m_at, length);
    m_at += length;
    return Result::Message;
}

bool MessageReader::HasBuffered() const
{
    std::size_t at = m_at;
    while (at < m_buffer.size() && (m_buffer[at] == '\n' || m_buffer.compare(at, 2, "\r\n") == 0)) {
        at += m_buffer[at] == '\n' ? 1 : 2;
    }
    if (at == m_buffer.size() || m_buffer.compare(at, std::string::npos, "\r") == 0) {
        return false;
    }
    const std::size_t end = BlockEnd(m_buffer, at);
    if (end == std::string::npos) {
        return m_buffer.size() - at > kMaxHeaderBytes;
    }
    std::size_t length = 0;
    if (end - at > kMaxHeaderBytes || !ContentLength(m_buffer.substr(at, end - at), length)) {
        return length <= kMaxBodyBytes;  // dropped at once; a long body is read past first
    }
    return m_buffer.size() - end >= length;
}

bool ParseJson(const std::string& body, nlohmann::json& out)
{
    if (NestingDepth(body, kMaxJsonDepth) > kMaxJsonDepth) {
        return false;
    }
    out = nlohmann::json::parse(body, nullptr, false);
    return !out.is_discarded();
}

std::string FrameMessage(const nlohmann::json& message)
{
    const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace kovra_tool::lsp
