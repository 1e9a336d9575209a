#ifndef KOVRA_TOOL_SOURCE_LINES_H
#define KOVRA_TOOL_SOURCE_LINES_H

// A table file's lines as the library's reader meets them, with the place of each in
// the file, so that findings can name a line and point at a column.
//
// The reader takes a file as a Windows text-mode stream: CR LF is one line end (a lone
// LF is one too), a Ctrl-Z byte ends the file, and a line is taken at most 999
// characters at a time, the rest of a longer line coming as a further line. A line
// stops at its first NUL byte, as a C string does.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

constexpr std::size_t kReaderLineLength = 999;

// One line of the file as a person sees it: the bytes between two line ends.
struct PhysicalLine {
    int number = 0;          // 1-based
    std::string text;        // without its line end
    bool hasLineEnd = false;
};

// One line as the reader takes it: a piece of a physical line.
struct ReaderLine {
    int number = 0;              // the physical line it comes from
    std::size_t offset = 0;      // where the piece starts in that line
    std::string text;            // the piece, cut at a NUL byte
    bool cutAtNul = false;
    std::size_t trimOffset = 0;  // where the trimmed text starts in the piece
    std::string trimmed;         // the piece without white space at its ends
};

// How the file's text is encoded, as far as its first bytes tell.
enum class Encoding { Plain, Utf8Bom, Utf16 };

struct SourceFile {
    std::vector<PhysicalLine> lines;
    Encoding encoding = Encoding::Plain;
    bool utf8 = false;             // the bytes are UTF-8 text (plain ASCII is)
    std::vector<ReaderLine> readerLines;
    int ctrlZLine = 0;             // the line holding a Ctrl-Z that ends the file; 0 when none
    std::size_t ctrlZOffset = 0;
    bool textAfterCtrlZ = false;   // anything but white space follows the Ctrl-Z
};

// What the first bytes of a file say of its encoding.
Encoding DetectEncoding(const std::string& bytes);

// Splits the bytes of a file into its physical and reader lines.
SourceFile SplitSource(const std::string& bytes);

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
