#include "foundation/fold.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kovra::detail {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
    std::string_view a;
    std::string_view b;
    int sign;
};

TEST(Fold, ComparesWithOnlyAToZFolded)
{
    const CompareCase cases[] = {
        {"", "", 0},
        {"Table", "tABLE", 0},
        {"AZ", "az", 0},
        {"ab", "abc", -1},    // a text that begins a longer one sorts first
        {"ABC", "ab", 1},
        {"", "a", -1},
        {"a", "B", -1},
        {"Z", "a", 1},
        {"[", "A", -1},       // folded to lower case: '[' (0x5B) before 'a' (0x61)
        {"_", "a", -1},
        {"@", "`", -1},       // neighbours of the letters stay as they are
        {"\xC4", "\xE4", -1}, // no byte from 0x80 up is folded
        {"\x80", "z", 1},     // bytes compare unsigned
        {"\xFF", "\x01", 1},
        {std::string_view("a\0b", 3), std::string_view("a\0c", 3), -1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(Sign(CompareFolded(c.a, c.b)), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(Sign(CompareFolded(c.b, c.a)), -c.sign) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(Fold, EqualsFoldedNeedsTwoTexts)
{
    EXPECT_TRUE(EqualsFolded("MASTER", "master"));
    EXPECT_TRUE(EqualsFolded("", ""));
    EXPECT_FALSE(EqualsFolded("File", "Files"));
    EXPECT_FALSE(EqualsFolded("\xC4", "\xE4"));
    EXPECT_FALSE(EqualsFolded(nullptr, nullptr));
    EXPECT_FALSE(EqualsFolded(nullptr, ""));
    EXPECT_FALSE(EqualsFolded("", nullptr));
}

TEST(Fold, FoldedKeyLowersOnlyAToZ)
{
    EXPECT_EQ(FoldedKey("AbZ[\xC4@"), "abz[\xC4@");
    EXPECT_EQ(FoldedKey(std::string_view("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace kovra::detail
