// The C runtime's lead bytes decide what a character is. The tests switch the
// multibyte code page to Shift-JIS (932), where 0x81 leads and a trail byte may be
// 0x40 '@', and back to the ANSI code page afterwards.
#include "foundation/trim.h"
#include "platform/mbcs.h"

#include <gtest/gtest.h>
#include <mbctype.h>

#include <string>

namespace {

using kovra::platform::NextCharacter;

class DoubleByteCodePage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(_setmbcp(932), 0); }
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};

TEST_F(DoubleByteCodePage, LeadAndTrailByteAreOneCharacter)
{
    struct Case {
        const char* text;
        int step;
    } const cases[] = {
        {"\x81\x40x", 2},  // lead byte, trail byte '@'
        {"\x82\xA0", 2},   // lead byte, trail byte from 0x80 up
        {"\x81", 1},       // a lead byte before the terminator stands alone
        {"a\x81", 1},
        {"\xA1", 1},       // a single-byte katakana, no lead byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCharacter(c.text), c.text + c.step) << static_cast<unsigned>(c.text[0] & 0xFF);
}

TEST_F(DoubleByteCodePage, TrimmingNeverTakesATrailByte)
{
    std::string text = "@x\x81@@";  // '@' as a character, then as a trail byte, then again
    kovra::detail::TrimChar(text.data(), '@');
    EXPECT_EQ(text.c_str(), std::string("x\x81@"));

    std::string lone = "x\x81";  // a lead byte at the end is a character of its own
    kovra::detail::TrimWhiteSpace(lone.data());
    EXPECT_EQ(lone.c_str(), std::string("x\x81"));
}

TEST(SingleByteCodePage, EveryByteIsACharacter)
{
    ASSERT_EQ(_setmbcp(1252), 0);
    const char text[] = "\x81\x40";
    EXPECT_EQ(NextCharacter(text), text + 1);
    std::string trimmed = "x\x81@";
    kovra::detail::TrimChar(trimmed.data(), '@');
    EXPECT_EQ(trimmed.c_str(), std::string("x\x81"));
    _setmbcp(_MB_CP_ANSI);
}

}  // namespace
