/*
 * Small helpers on raw bytes: trimming, keyword tests, guessing an encoding and reading a file
 * whole.
 */
#include "source_lines.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/c_locale.h"

namespace kovra_tool {

bool IsWhiteSpace(char c)
{
    return kovra::platform::IsSpace(static_cast<unsigned char>(c));
}

std::string Trimmed(const std::string& text, std::size_t* begin)
{
    // The trimmed view points into text, so subtracting the data pointers gives the offset: "  ab
    // " yields 2.
    const std::string_view kept = kovra::detail::TrimmedWhiteSpace(text);
    if (begin) {
        *begin = static_cast<std::size_t>(kept.data() - text.data());
    }
    return std::string(kept);
}

bool StartsWithKeyword(const std::string& text, const char* keyword)
{
    // Only the beginning counts: "TABLES" passes for "TABLE" too. The size test comes first, so a
    // shorter text fails at once.
    const std::size_t length = std::strlen(keyword);
    return text.size() >= length &&
           kovra::detail::CompareFolded(std::string_view(text).substr(0, length), keyword) == 0;
}

Encoding DetectEncoding(const std::string& bytes)
{
    // compare clips to the text's length, so a file shorter than the mark is simply unequal.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return Encoding::Utf8Bom;
    }
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        return Encoding::Utf16;
    }
    // Without a mark, ASCII text in UTF-16 has a NUL beside each of its first bytes.
    const bool little = bytes.size() >= 4 && bytes[0] && !bytes[1] && bytes[2] && !bytes[3];
    // "AB" in big-endian order is 00 41 00 42: NULs at 0 and 2, other bytes at 1 and 3.
    const bool big = bytes.size() >= 4 && !bytes[0] && bytes[1] && !bytes[2] && bytes[3];
    return little || big ? Encoding::Utf16 : Encoding::Plain;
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
