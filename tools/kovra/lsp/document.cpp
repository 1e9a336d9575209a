#include "document.h"

#include <algorithm>

#include "utf8_text.h"

namespace kovra_tool::lsp {

namespace {

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte starts.
std::size_t SequenceLength(char lead)
{
    const unsigned char b = static_cast<unsigned char>(lead);
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

char32_t Decode(const std::string& text, std::size_t at, std::size_t length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return lead;
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return value;
}

// How many units of the client's counting the character of that UTF-8 length takes.
std::size_t UnitsOf(std::size_t length, Units units)
{
    return units == Units::Utf8 ? length : length == 4 ? 2 : 1;
}

}  // namespace

bool ToSingleByte(const std::string& text, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::min(SequenceLength(text[i]), text.size() - i);
        const char32_t c = Decode(text, i, length);
        i += length;
        // The unassigned bytes come back as the Latin-1 characters they were read as.
        const bool unassigned = c >= 0x80 && c < 0xA0 && Windows1252Character(static_cast<unsigned char>(c)) == 0;
        if (c < 0x80 || unassigned || (c >= 0xA0 && c <= 0xFF)) {
            bytes += static_cast<char>(c);
            continue;
        }
        unsigned char byte = 0x80;
        while (byte < 0xA0 && Windows1252Character(byte) != c) {
            ++byte;
        }
        if (byte == 0xA0) {
            return false;
        }
        bytes += static_cast<char>(byte);
    }
    return true;
}

std::string FromSingleByte(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char b : bytes) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const char32_t mapped = Windows1252Character(byte);
        AppendUtf8(text, mapped != 0 ? mapped : byte);
    }
    return text;
}

Document::Document(std::string text, bool singleByte) : m_text(std::move(text)), m_singleByte(singleByte)
{
    Reindex();
}

void Document::Reindex()
{
    m_lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == m_text.size() || m_text[i + 1] != '\n'))) {
            m_lineStarts.push_back(i + 1);
        }
    }
    if (!m_singleByte || !ToSingleByte(m_text, m_bytes)) {
        m_singleByte = false;
        m_bytes = m_text;
    }
    m_byteLineStarts.assign(1, 0);
    m_byteLineTextStarts.assign(1, 0);
    std::size_t text = 0;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        text += TextLength(m_bytes[i]);
        if (m_bytes[i] == '\n') {
            m_byteLineStarts.push_back(i + 1);
            m_byteLineTextStarts.push_back(text);
        }
    }
}

std::size_t Document::TextLength(char byte) const
{
    const unsigned char b = static_cast<unsigned char>(byte);
    if (!m_singleByte || b < 0x80) {
        return 1;
    }
    return Windows1252Character(b) >= 0x800 ? 3 : 2;
}

std::size_t Document::Offset(const Position& position, Units units) const
{
    if (position.line >= m_lineStarts.size()) {
        return m_text.size();
    }
    std::size_t at = m_lineStarts[position.line];
    const std::size_t lineEnd = position.line + 1 < m_lineStarts.size() ? m_lineStarts[position.line + 1]
                                                                        : m_text.size();
    std::size_t counted = 0;
    while (at < lineEnd && m_text[at] != '\r' && m_text[at] != '\n') {
        const std::size_t length = std::min(SequenceLength(m_text[at]), lineEnd - at);
        counted += UnitsOf(length, units);
        if (counted > position.character) {
            break;
        }
        at += length;
    }
    return at;
}

Position Document::At(std::size_t offset, Units units) const
{
    offset = std::min(offset, m_text.size());
    while (offset > 0 && offset < m_text.size() && IsContinuation(m_text[offset])) {
        --offset;
    }
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    Position position;
    position.line = static_cast<std::size_t>(after - m_lineStarts.begin()) - 1;
    for (std::size_t at = m_lineStarts[position.line]; at < offset;) {
        const std::size_t length = SequenceLength(m_text[at]);
        position.character += UnitsOf(length, units);
        at += length;
    }
    return position;
}

void Document::Replace(std::size_t begin, std::size_t end, const std::string& text)
{
    begin = std::min(begin, m_text.size());
    end = std::min(std::max(begin, end), m_text.size());
    m_text.replace(begin, end - begin, text);
    Reindex();
}

std::size_t Document::TextOffset(std::size_t byteOffset) const
{
    byteOffset = std::min(byteOffset, m_bytes.size());
    if (!m_singleByte) {
        return byteOffset;
    }
    const auto after = std::upper_bound(m_byteLineStarts.begin(), m_byteLineStarts.end(), byteOffset);
    const std::size_t line = static_cast<std::size_t>(after - m_byteLineStarts.begin()) - 1;
    std::size_t text = m_byteLineTextStarts[line];
    for (std::size_t i = m_byteLineStarts[line]; i < byteOffset; ++i) {
        text += TextLength(m_bytes[i]);
    }
    return text;
}

std::size_t Document::ByteOffset(std::size_t textOffset) const
{
    textOffset = std::min(textOffset, m_text.size());
    if (!m_singleByte) {
        return textOffset;
    }
    const auto after = std::upper_bound(m_byteLineTextStarts.begin(), m_byteLineTextStarts.end(), textOffset);
    const std::size_t line = static_cast<std::size_t>(after - m_byteLineTextStarts.begin()) - 1;
    std::size_t byte = m_byteLineStarts[line];
    for (std::size_t text = m_byteLineTextStarts[line]; byte < m_bytes.size();) {
        text += TextLength(m_bytes[byte]);
        if (text > textOffset) {
            break;
        }
        ++byte;
    }
    return byte;
}

void Document::BytePlace(const Position& position, Units units, int& line, std::size_t& column) const
{
    const std::size_t byte = ByteOffset(Offset(position, units));
    const auto after = std::upper_bound(m_byteLineStarts.begin(), m_byteLineStarts.end(), byte);
    const std::size_t index = static_cast<std::size_t>(after - m_byteLineStarts.begin()) - 1;
    line = static_cast<int>(index + 1);
    column = byte - m_byteLineStarts[index];
}

std::string Document::TextOfBytes(const std::string& bytes) const
{
    return m_singleByte ? FromSingleByte(bytes) : bytes;
}

Position Document::AtByte(int line, std::size_t column, Units units) const
{
    if (line < 1) {
        return Position{};
    }
    const std::size_t index = std::min(static_cast<std::size_t>(line), m_byteLineStarts.size()) - 1;
    return At(TextOffset(m_byteLineStarts[index] + column), units);
}

Position Document::LineEnd(int line, Units units) const
{
    if (line < 1 || static_cast<std::size_t>(line) > m_byteLineStarts.size()) {
        return At(m_text.size(), units);
    }
    const std::size_t index = static_cast<std::size_t>(line);
    std::size_t end = index < m_byteLineStarts.size() ? m_byteLineStarts[index] - 1 : m_bytes.size();
    if (end > m_byteLineStarts[index - 1] && m_bytes[end - 1] == '\r' && index < m_byteLineStarts.size()) {
        --end;
    }
    return At(TextOffset(end), units);
}

}  // namespace kovra_tool::lsp
