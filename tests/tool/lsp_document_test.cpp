// The language server's documents: positions counted as the client counts them, edits
// by range, and the bytes the library reads for a file kept in Windows-1252.

#include <gtest/gtest.h>

#include <string>

#include "lsp/document.h"

namespace {

using kovra_tool::lsp::Document;
using kovra_tool::lsp::FromSingleByte;
using kovra_tool::lsp::Position;
using kovra_tool::lsp::ToSingleByte;
using kovra_tool::lsp::Units;

struct OffsetCase {
    const char* text;
    Position position;
    Units units;
    std::size_t offset;
};

TEST(LspDocument, PositionsGiveOffsetsAsTheClientCounts)
{
    // "Ø" is 2 bytes and one UTF-16 unit, the emoji 4 bytes and two units.
    const std::string mixed = "a\xC3\x98\xF0\x9F\x98\x80" "b";
    const OffsetCase cases[] = {
        {mixed.c_str(), {0, 1}, Units::Utf16, 1},
        {mixed.c_str(), {0, 2}, Units::Utf16, 3},
        {mixed.c_str(), {0, 3}, Units::Utf16, 3},   // between the halves of a pair: the character's start
        {mixed.c_str(), {0, 4}, Units::Utf16, 7},
        {mixed.c_str(), {0, 2}, Units::Utf8, 1},    // inside a UTF-8 sequence: its start
        {mixed.c_str(), {0, 3}, Units::Utf8, 3},
        {mixed.c_str(), {0, 99}, Units::Utf16, 8},  // past the line: its end
        {"a\rb\r\nc\nd", {1, 0}, Units::Utf16, 2},  // CR, CR LF and LF each end a line
        {"a\rb\r\nc\nd", {2, 0}, Units::Utf16, 5},
        {"a\rb\r\nc\nd", {3, 0}, Units::Utf16, 7},
        {"a\rb\r\nc\nd", {1, 9}, Units::Utf16, 3},  // a line's end is before its CR LF
        {"a\rb\r\nc\nd", {9, 0}, Units::Utf16, 8},  // past the last line: the end
    };
    for (const OffsetCase& c : cases) {
        const Document document(c.text, false);
        EXPECT_EQ(document.Offset(c.position, c.units), c.offset)
            << c.text << " at " << c.position.line << ":" << c.position.character;
        const Position back = document.At(c.offset, c.units);
        EXPECT_EQ(document.Offset(back, c.units), c.offset) << c.text << " offset " << c.offset;
    }
}

TEST(LspDocument, EditsReplaceRangesAndReindexLines)
{
    Document document("TABLE A\r\nBEGIN\r\nEND\r\n", false);
    document.Replace(document.Offset({1, 5}, Units::Utf16), document.Offset({1, 5}, Units::Utf16),
                     "\r\n\tx.dwg, [\xC3\x98] == 1");
    EXPECT_EQ(document.Text(), "TABLE A\r\nBEGIN\r\n\tx.dwg, [\xC3\x98] == 1\r\nEND\r\n");
    EXPECT_EQ(document.Offset({3, 0}, Units::Utf16), document.Text().find("END"));
    document.Replace(5, 1000, "");  // clamped to the end
    EXPECT_EQ(document.Text(), "TABLE");
}

TEST(LspDocument, ASingleByteFileIsReadAsItsBytesAndPlacedAsText)
{
    // "Ø\nxØy" in UTF-8, kept as Windows-1252 on disk.
    const Document document("\xC3\x98\nx\xC3\x98y", true);
    ASSERT_TRUE(document.SingleByte());
    EXPECT_EQ(document.Bytes(), "\xD8\nx\xD8y");
    EXPECT_EQ(document.TextOffset(4), 6u);  // the byte "y" is text offset 6
    EXPECT_EQ(document.AtByte(2, 2, Units::Utf16).character, 2u);
    EXPECT_EQ(document.AtByte(2, 2, Units::Utf8).character, 3u);
    EXPECT_EQ(document.AtByte(2, 2, Units::Utf8).line, 1u);
    // A character the code page lacks keeps the file UTF-8.
    const Document wide("\xF0\x9F\x98\x80", true);
    EXPECT_FALSE(wide.SingleByte());
    EXPECT_EQ(wide.Bytes(), wide.Text());
}

TEST(LspDocument, EveryCodePageByteComesBackAsItWas)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    std::string back;
    ASSERT_TRUE(ToSingleByte(FromSingleByte(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(FromSingleByte("\x80"), "\xE2\x82\xAC");  // the euro sign of Windows-1252
    EXPECT_FALSE(ToSingleByte("\xE2\x80\x8B", back));  // a zero-width space has no byte
}

}  // namespace
