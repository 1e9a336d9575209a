#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "components/folded_name_set.h"

namespace {

using namespace std::string_literals;

TEST(FoldedNameSet, NamesEqualOnlyUnderAToZFolding)
{
    struct Case {
        std::string name;
        bool added;
    };
    const Case cases[] = {
        {"Pump", true},  {"PUMP", false}, {"pump ", true},  {" pump", true},   {"", true},
        {"", false},     {"\xC9t", true}, {"\xE9t", true},  {"a\0b"s, true}, {"A\0B"s, false},
        {"a"s, true},    {"a\0"s, true},  {"P", true},      {"pum", true},    {"pumps", true},
    };
    kovra::detail::FoldedNameSet names;
    for (const Case& c : cases) {
        EXPECT_EQ(names.Insert(c.name), c.added) << '"' << c.name << '"';
    }
}

// Enough names to grow the table many times: each is found again after every growth,
// and a new one still goes in.
TEST(FoldedNameSet, GrowingKeepsEveryName)
{
    kovra::detail::FoldedNameSet names;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(names.Insert("Comp" + std::to_string(i))) << i;
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_FALSE(names.Insert("COMP" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(names.Insert("comp" + std::to_string(count)));
}

}  // namespace
