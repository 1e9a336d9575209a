#ifndef KOVRA_TOOL_SOURCE_LINES_H
#define KOVRA_TOOL_SOURCE_LINES_H

// A table file's lines as a person sees them, with what its first bytes say of its
// encoding, so that findings can name a line and point at a column. The lines are the
// ones the library's own reader delivers (see table_scan.h), joined back where the
// reader cuts a line longer than 999 characters.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

// One line of the file as a person sees it: the bytes between two line ends.
struct PhysicalLine {
    int number = 0;          // 1-based
    std::string text;        // without its line end
    bool hasLineEnd = false;
};

// How the file's text is encoded, as far as its first bytes tell.
enum class Encoding { Plain, Utf8Bom, Utf16 };

struct SourceFile {
    std::vector<PhysicalLine> lines;
    Encoding encoding = Encoding::Plain;
    bool utf8 = false;             // the bytes are UTF-8 text (plain ASCII is)
    int ctrlZLine = 0;             // the line holding a Ctrl-Z that ends the file; 0 when none
    std::size_t ctrlZOffset = 0;
    bool textAfterCtrlZ = false;   // anything but white space follows the Ctrl-Z
};

// What the first bytes of a file say of its encoding.
Encoding DetectEncoding(const std::string& bytes);

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The six white-space bytes of the C locale.
bool IsWhiteSpace(char c);
// The text without white space at its ends; begin receives where it starts.
std::string Trimmed(const std::string& text, std::size_t* begin = nullptr);
// Whether text begins with keyword, A-Z folded (the reader's keyword test).
bool StartsWithKeyword(const std::string& text, const char* keyword);

}  // namespace kovra_tool

#endif
