#include "foundation/trim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kovra::detail {
namespace {

enum class Trim { WhiteSpace, Leading, Trailing, Char, LeadingChar, TrailingChar };

struct TrimCase {
    Trim trim;
    const char* text;
    const char* expected;
};

void Apply(Trim trim, char* text)
{
    switch (trim) {
    case Trim::WhiteSpace: TrimWhiteSpace(text); break;
    case Trim::Leading: TrimLeadingWhiteSpace(text); break;
    case Trim::Trailing: TrimTrailingWhiteSpace(text); break;
    case Trim::Char: TrimChar(text, '"'); break;
    case Trim::LeadingChar: TrimLeadingChar(text, '"'); break;
    case Trim::TrailingChar: TrimTrailingChar(text, '"'); break;
    }
}

// Each case runs in a buffer with guard bytes after the terminator, which no helper
// may touch: the text only ever shrinks in place.
TEST(Trim, TrimsRunsAtTheEndsInPlace)
{
    const TrimCase cases[] = {
        {Trim::WhiteSpace, "", ""},
        {Trim::WhiteSpace, " \t\n\v\f\r", ""},
        {Trim::WhiteSpace, "  a b\r\n", "a b"},
        {Trim::WhiteSpace, "a  \t b", "a  \t b"},
        {Trim::WhiteSpace, "plain", "plain"},
        {Trim::WhiteSpace, "x\xA0", "x\xA0"},   // no byte from 0x80 up is white space
        {Trim::WhiteSpace, "\x85x\x85", "\x85x\x85"},
        {Trim::WhiteSpace, "\x1F" "x", "\x1F" "x"},
        {Trim::Leading, "  a b  ", "a b  "},
        {Trim::Leading, "\n", ""},
        {Trim::Trailing, "  a b  ", "  a b"},
        {Trim::Trailing, "a \tb\t \t", "a \tb"},
        {Trim::Trailing, "   ", ""},
        {Trim::Char, "\"\"a\"b\"\"\"", "a\"b"},  // runs go, not matched pairs
        {Trim::Char, "\" x \"", " x "},           // white space inside the quotes stays
        {Trim::Char, "\"open", "open"},
        {Trim::Char, "close\"", "close"},
        {Trim::Char, "\"\"\"", ""},
        {Trim::Char, "no quotes", "no quotes"},
        {Trim::Char, " \"kept\" ", " \"kept\" "},  // only the given character
        {Trim::LeadingChar, "\"\"a\"", "a\""},
        {Trim::TrailingChar, "\"a\"\"", "\"a"},
    };
    for (const TrimCase& c : cases) {
        const std::size_t length = std::strlen(c.text);
        std::string buffer(c.text, length + 1);
        buffer += "GUARD";
        Apply(c.trim, &buffer[0]);
        EXPECT_STREQ(buffer.c_str(), c.expected) << static_cast<int>(c.trim) << " \"" << c.text << '"';
        EXPECT_EQ(buffer.substr(length + 1), "GUARD") << '"' << c.text << '"';
    }
    // Null is accepted by every helper and changes nothing.
    for (Trim trim : {Trim::WhiteSpace, Trim::Leading, Trim::Trailing, Trim::Char, Trim::LeadingChar,
                      Trim::TrailingChar}) {
        Apply(trim, nullptr);
    }
}

}  // namespace
}  // namespace kovra::detail
