#include "source_lines.h"

#include "utf8_text.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace kovra_tool {

namespace {

constexpr char kCtrlZ = 0x1A;

// The pieces in which the reader takes one physical line.
void AddReaderLines(const PhysicalLine& line, std::vector<ReaderLine>& out)
{
    const std::size_t length = line.text.size();
    std::size_t offset = 0;
    do {
        ReaderLine piece;
        piece.number = line.number;
        piece.offset = offset;
        piece.text = line.text.substr(offset, kReaderLineLength);
        const std::size_t nul = piece.text.find('\0');
        if (nul != std::string::npos) {
            piece.text.resize(nul);
            piece.cutAtNul = true;
        }
        piece.trimmed = Trimmed(piece.text, &piece.trimOffset);
        out.push_back(piece);
        offset += kReaderLineLength;
    } while (offset < length);
    // A full last piece leaves the line end to be read on its own: an empty line.
    if (line.hasLineEnd && length > 0 && length % kReaderLineLength == 0) {
        ReaderLine empty;
        empty.number = line.number;
        empty.offset = length;
        out.push_back(empty);
    }
}

}  // namespace

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string Trimmed(const std::string& text, std::size_t* begin)
{
    std::size_t first = 0;
    while (first < text.size() && IsWhiteSpace(text[first])) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first && IsWhiteSpace(text[last - 1])) {
        --last;
    }
    if (begin) {
        *begin = first;
    }
    return text.substr(first, last - first);
}

bool StartsWithKeyword(const std::string& text, const char* keyword)
{
    const std::size_t length = std::strlen(keyword);
    if (text.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        char k = keyword[i];
        if (k >= 'A' && k <= 'Z') {
            k = static_cast<char>(k - 'A' + 'a');
        }
        if (c != k) {
            return false;
        }
    }
    return true;
}

Encoding DetectEncoding(const std::string& bytes)
{
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return Encoding::Utf8Bom;
    }
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        return Encoding::Utf16;
    }
    // Without a mark, ASCII text in UTF-16 has a NUL beside each of its first bytes.
    const bool nulEvery2 = bytes.size() >= 4 && ((bytes[1] == '\0' && bytes[3] == '\0' && bytes[0] && bytes[2]) ||
                                                 (bytes[0] == '\0' && bytes[2] == '\0' && bytes[1] && bytes[3]));
    return nulEvery2 ? Encoding::Utf16 : Encoding::Plain;
}

SourceFile SplitSource(const std::string& bytes)
{
    SourceFile file;
    file.encoding = DetectEncoding(bytes);
    file.utf8 = IsUtf8(bytes);
    PhysicalLine current;
    current.number = 1;
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == kCtrlZ) {
            file.ctrlZLine = current.number;
            file.ctrlZOffset = current.text.size();
            break;
        }
        const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (c == '\n' || crlf) {
            i += crlf ? 1 : 0;
            current.hasLineEnd = true;
            file.lines.push_back(current);
            current = PhysicalLine();
            current.number = static_cast<int>(file.lines.size()) + 1;
            continue;
        }
        current.text.push_back(c);
    }
    if (!current.text.empty()) {
        file.lines.push_back(current);
    }
    for (std::size_t j = i + 1; j < bytes.size(); ++j) {
        file.textAfterCtrlZ = file.textAfterCtrlZ || !IsWhiteSpace(bytes[j]);
    }
    for (const PhysicalLine& line : file.lines) {
        AddReaderLines(line, file.readerLines);
    }
    return file;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace kovra_tool
