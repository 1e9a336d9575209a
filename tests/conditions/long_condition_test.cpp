// Conditions of a million characters: parsing, evaluating, rendering and destroying
// them must not depend on the call stack, however deep the tree.

#include <gtest/gtest.h>

#include <string>

#include "kovra/zo.h"

namespace {

constexpr int kComparisons = 100000;
constexpr std::size_t kLength = 1000000;

// The k-th comparison, six characters: parameters A to D against 1 to 4.
struct Comparison {
    char name;
    const char* op;
    int number;
};

Comparison ComparisonAt(int k)
{
    static const char* const ops[] = {">=", "!=", "<=", "=="};
    return {static_cast<char>('A' + k % 4), ops[k % 4], 1 + k % 4};
}

std::string Written(const Comparison& c)
{
    return std::string("[") + c.name + "]" + c.op + std::to_string(c.number);
}

std::string Rendered(const Comparison& c)
{
    return std::string("[") + c.name + "] " + c.op + " " + std::to_string(c.number) + ".00";
}

const char* Joiner(int k) { return k % 2 ? " && " : " || "; }

// «[A]>=1 || [B]!=2 && [C]<=3 || ...»: a left-deep chain, padded to a million.
std::string Chain()
{
    std::string text;
    text.reserve(kLength);
    for (int k = 0; k < kComparisons; ++k) {
        if (k > 0) {
            text += Joiner(k);
        }
        text += Written(ComparisonAt(k));
    }
    text.resize(kLength, ' ');
    return text;
}

// «([A]>=1||([B]!=2&&(...[A]>=1)...))»: a right-deep tree inside 100,000 brackets.
std::string Nested()
{
    std::string text;
    text.reserve(kLength);
    for (int k = 0; k + 1 < kComparisons; ++k) {
        text += "(" + Written(ComparisonAt(k)) + (k % 2 ? "&&" : "||");
    }
    text += Written(ComparisonAt(kComparisons - 1));
    text.append(kComparisons - 1, ')');
    text.resize(kLength, ' ');
    return text;
}

std::string RenderedChain(int comparisons)
{
    std::string text;
    for (int k = 0; k < comparisons; ++k) {
        if (k > 0) {
            text += Joiner(k);
        }
        text += Rendered(ComparisonAt(k));
    }
    return text;
}

std::string RenderedNested(int comparisons)
{
    std::string text;
    for (int k = 0; k < comparisons; ++k) {
        if (k > 0) {
            text += (k - 1) % 2 ? " && " : " || ";
        }
        text += Rendered(ComparisonAt(k));
    }
    return text;
}

TEST(LongCondition, ChainOfAHundredThousandComparisons)
{
    const std::string text = Chain();
    ASSERT_EQ(text.size(), kLength);
    CzoCondition condition(text.c_str());
    EXPECT_EQ(condition.GetParameterCount(), 4);
    EXPECT_STREQ(condition.GetParameter(3), "D");

    // With B and D true and A and C false every "&&" and "||" passes its left operand
    // on, so the whole chain gives the first comparison.
    EXPECT_EQ(condition.Result("A=1, B=3, C=9, D=4"), 1.0);
    EXPECT_EQ(condition.Result("A=0, B=3, C=9, D=4"), 0.0);
    EXPECT_EQ(condition.Result("A=1, B=3, C=2, D=4"), 1.0);
    EXPECT_EQ(condition.Result("A=1, B=3, C=2, D=BLANK"), 0.0);  // the last "&&" fails
    EXPECT_EQ(condition.Result("A=1, B=3, C=2"), NO_RESULT);

    const char* rendered = condition.GetTestCondition();
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(std::string(rendered), RenderedChain(kComparisons));
}

TEST(LongCondition, HundredThousandNestedBrackets)
{
    const std::string text = Nested();
    ASSERT_EQ(text.size(), kLength);
    CzoCondition condition(text.c_str());
    EXPECT_EQ(condition.GetParameterCount(), 4);
    // With A and C false and B and D true every level passes its right operand on, so
    // the whole tree gives the innermost comparison, [D] == 4.
    EXPECT_EQ(condition.Result("A=0, B=3, C=9, D=4"), 1.0);
    EXPECT_EQ(condition.Result("A=0, B=3, C=9, D=0"), 0.0);
    EXPECT_EQ(condition.Result("A=0, B=3, C=9, D=BLANK"), 0.0);
    EXPECT_EQ(condition.Result("A=1, B=3, C=2, D=0"), 1.0);
    const char* rendered = condition.GetTestCondition();
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(std::string(rendered), RenderedNested(kComparisons));
}

TEST(LongCondition, DeepBracketsAroundOneComparison)
{
    const std::size_t depth = (kLength - 5) / 2;
    const std::string wrapped = std::string(depth, '(') + "[A]>1" + std::string(depth, ')');
    CzoCondition condition(wrapped.c_str());
    EXPECT_EQ(condition.Result("A=2"), 1.0);
    EXPECT_STREQ(condition.GetTestCondition(), "[A] > 1.00");

    // Never closed: no operator qualifies and the whole text is one operand, 0.
    const std::string open = std::string(kLength - 5, '(') + "[A]>1";
    condition.SetCondition(open.c_str());
    EXPECT_EQ(condition.GetParameterCount(), 0);
    EXPECT_EQ(condition.Result(nullptr), 0.0);
    EXPECT_STREQ(condition.GetTestCondition(), "0.00");
}

TEST(LongCondition, ManyOperatorsBehindAnUnbalancedPrefix)
{
    // Every "&&" after the first ")" has a prefix that closes more than it opens, so
    // the split falls back to the first ">", and the right operand, where no operator
    // qualifies either, is the number 1 read from «1)&&...».
    std::string text = "[A]>1)";
    while (text.size() + 8 <= kLength) {
        text += "&&[B]>1 ";
    }
    CzoCondition condition(text.c_str());
    EXPECT_EQ(condition.GetParameterCount(), 1);
    EXPECT_EQ(condition.Result("A=2"), 1.0);
    EXPECT_STREQ(condition.GetTestCondition(), "[A] > 1.00");
}

}  // namespace
