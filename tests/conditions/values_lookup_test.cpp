// Why the values search gives no value, and the value as written when it gives one:
// what `kovra pick` explains a pick with.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "conditions/values_text.h"
#include "kovra/zo.h"

namespace {

using kovra::detail::LookUpParameterValue;
using kovra::detail::ParameterValue;
using kovra::detail::ValueLookup;

TEST(ValuesLookup, TellsWhyANameGetsNoValueAndWhereAValueStands)
{
    struct Case {
        const char* values;
        const char* name;
        ValueLookup lookup;
        const char* written;
        int kind;
    };
    const Case cases[] = {
        {"Size=4, Type=\"Gate\"", "Type", ValueLookup::Found, "\"Gate\"", NODE_STRING},
        {"Size = 4kg; Type=\"Gate\"", "Size", ValueLookup::Found, "4kg", NODE_NUMERIC},
        {"Type=Gate", "Type", ValueLookup::Found, "Gate", NODE_NUMERIC},
        {"Lined=BLANK", "Lined", ValueLookup::Found, "BLANK", NODE_BLANK},
        // The first occurrence is no assignment; the search goes on to the next one.
        {"TypeX, Type=1", "Type", ValueLookup::Found, "1", NODE_NUMERIC},
        {"Size=4", "Type", ValueLookup::NotFound, "", 0},
        {nullptr, "Type", ValueLookup::NotFound, "", 0},
        {"Type \"Gate\"", "Type", ValueLookup::NoAssignment, "", 0},
        {"Type=", "Type", ValueLookup::EmptyValue, "", 0},
        {"Type=, Size=1", "Type", ValueLookup::EmptyValue, "", 0},
        {"Type=\"Gate", "Type", ValueLookup::UnterminatedString, "\"Gate", 0},
        {"Type=1", "", ValueLookup::EmptyName, "", 0},
    };
    for (const Case& c : cases) {
        ParameterValue value;
        std::string_view written;
        EXPECT_EQ(LookUpParameterValue(c.values, c.name, value, written), c.lookup) << c.values;
        EXPECT_EQ(std::string(written), c.written) << c.values;
        if (c.lookup == ValueLookup::Found) {
            EXPECT_EQ(value.kind, c.kind) << c.values;
            // The plain search gives the same value.
            ParameterValue plain;
            ASSERT_TRUE(kovra::detail::FindParameterValue(c.values, c.name, plain));
            EXPECT_EQ(plain.kind, value.kind);
            EXPECT_EQ(plain.number, value.number);
            EXPECT_EQ(plain.text, value.text);
        }
    }
}

// A name beginning with a zero byte names nothing, and the search stops at the text's
// end (the values are an exact-size block, so the asan build sees any read past it).
TEST(ValuesLookup, ANameBeginningWithAZeroByteIsNotFound)
{
    const std::string_view name("\0Type", 5);
    const std::unique_ptr<char[]> values(new char[7]);
    std::memcpy(values.get(), "Type=1", 7);
    ParameterValue value;
    std::string_view written;
    EXPECT_EQ(LookUpParameterValue(values.get(), name, value, written), ValueLookup::NotFound);
    EXPECT_FALSE(kovra::detail::FindParameterValue(values.get(), name, value));
}

}  // namespace
