/*
 * Checks, builds and counts UTF-8 by its bit patterns. IsUtf8 is the strict one: it takes a length
 * from the lead byte and then tests the bytes that follow. CharacterStarts goes by the lead byte
 * alone and ShownColumn counts the bytes that are not continuations, so the two can disagree on
 * text that is not valid UTF-8. Both take the caller's utf8 flag as given and do not check the
 * text against it.
 */
#include "utf8_text.h"

#include <algorithm>

namespace kovra_tool {

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts with lead; 0 when none does.
std::size_t SequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 up would pass U+10FFFF, so they give
    // 0, as continuation bytes do.
    return lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
}

// Windows-1252 for 0x80 to 0x9F; 0 where it leaves a byte unassigned.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t Windows1252Character(unsigned char byte)
{
    // Byte 0x00 also returns 0, so a 0 means unassigned only for bytes from 0x80 up.
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: its top 4 bits, then 6, then 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsUtf8(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = SequenceLength(lead);
        // Tested before the loop below, so that bytes[i + k] stays inside the string; a sequence
        // cut off by the end of the text fails here.
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) {
                return false;
            }
        }
        const unsigned char second = length > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::vector<std::size_t> CharacterStarts(const std::string& text, bool utf8)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        std::size_t length = utf8 ? SequenceLength(static_cast<unsigned char>(text[i])) : 1;
        // A byte that starts no sequence counts as one character, so the loop moves on through
        // malformed text.
        length = length == 0 ? 1 : length;
        i = std::min(text.size(), i + length);
    }
    // With the end added, character k runs from starts[k] to starts[k + 1]; an empty text gives
    // just {0}.
    starts.push_back(text.size());
    return starts;
}

std::size_t ShownColumn(const std::string& line, std::size_t byteOffset, bool utf8)
{
    if (!utf8) {
        return byteOffset + 1;
    }
    std::size_t column = 1;
    for (std::size_t i = 0; i < byteOffset && i < line.size(); ++i) {
        // With the bytes C3 A9 3D, offset 2 gives column 2: C3 adds one and A9 adds none.
        column += IsContinuation(static_cast<unsigned char>(line[i])) ? 0 : 1;
    }
    // A place past the end of the line (a cut at 999) counts on in bytes.
    return column + (byteOffset > line.size() ? byteOffset - line.size() : 0);
}

}  // namespace kovra_tool
