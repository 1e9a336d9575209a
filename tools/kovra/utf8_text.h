#ifndef KOVRA_TOOL_UTF8_TEXT_H
#define KOVRA_TOOL_UTF8_TEXT_H

// Counting characters the way a person does: in UTF-8 text a character may take up to
// four bytes; in any other text (a single-byte code page) each byte is one.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

// The character a byte of the Windows-1252 code page stands for (the byte itself below
// 0x80 and from 0xA0, as in Latin-1); 0 for the five bytes the code page leaves unassigned.
char32_t Windows1252Character(unsigned char byte);

// Appends the character as UTF-8; a value past U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Whether the bytes are valid UTF-8 (plain ASCII is).
bool IsUtf8(const std::string& bytes);

// The 1-based column of a byte offset in a line: in characters when utf8, else in bytes.
std::size_t ShownColumn(const std::string& line, std::size_t byteOffset, bool utf8);

// Where each character of the text starts, followed by the end of the text.
std::vector<std::size_t> CharacterStarts(const std::string& text, bool utf8);

}  // namespace kovra_tool

#endif
