#ifndef KOVRA_TOOL_LSP_DOCUMENT_H
#define KOVRA_TOOL_LSP_DOCUMENT_H

// An open document: the text as the client holds it (UTF-8, as JSON carries it), the
// bytes the file holds (the same text, or the text in the Windows-1252 code page when
// the file on disk is 8-bit text), and positions counted as the client counts them.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool::lsp {

// How the client counts the characters of a line.
enum class Units { Utf8, Utf16 };

struct Position {
    std::size_t line = 0;
    std::size_t character = 0;
};

class Document {
public:
    // singleByte: the file keeps one byte per character; it falls back to UTF-8 when
    // the text holds a character the code page lacks.
    Document(std::string text, bool singleByte);

    const std::string& Text() const { return m_text; }
    // The text as the file holds it, which is what the library reads.
    const std::string& Bytes() const { return m_bytes; }
    bool SingleByte() const { return m_singleByte; }

    // The text offset of a position; a character past a line's end is its end, a line
    // past the last is the end of the text, a place inside a character its start.
    std::size_t Offset(const Position& position, Units units) const;
    Position At(std::size_t offset, Units units) const;
    // Replaces the text from begin to end (text offsets, clamped) by text.
    void Replace(std::size_t begin, std::size_t end, const std::string& text);

    // The text offset of an offset in Bytes(), and back (a place inside a character
    // gives its first byte).
    std::size_t TextOffset(std::size_t byteOffset) const;
    std::size_t ByteOffset(std::size_t textOffset) const;
    // The 1-based line of Bytes() (LF ends a line) and the byte column of a position.
    void BytePlace(const Position& position, Units units, int& line, std::size_t& column) const;
    // File bytes, in the document's encoding, as text.
    std::string TextOfBytes(const std::string& bytes) const;
    // The position of the byte at column of a 1-based line of Bytes() as the library
    // counts lines (LF ends a line).
    Position AtByte(int line, std::size_t column, Units units) const;
    // The end of a 1-based line of Bytes(), before its CR LF or LF.
    Position LineEnd(int line, Units units) const;

private:
    void Reindex();
    // How many bytes of the text one byte of the file takes.
    std::size_t TextLength(char byte) const;

    std::string m_text;
    std::string m_bytes;
    bool m_singleByte;
    std::vector<std::size_t> m_lineStarts;      // text offsets; a line ends at LF, CR LF or CR
    std::vector<std::size_t> m_byteLineStarts;  // offsets in m_bytes; LF alone ends a line
    std::vector<std::size_t> m_byteLineTextStarts;  // the text offset of each of them
};

// UTF-8 text in Windows-1252; false when a character has no byte there.
bool ToSingleByte(const std::string& text, std::string& bytes);
// Windows-1252 bytes as UTF-8 text; the five unassigned bytes read as Latin-1.
std::string FromSingleByte(const std::string& bytes);

}  // namespace kovra_tool::lsp

#endif
