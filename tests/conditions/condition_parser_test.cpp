/*
 * Checks how condition texts are split into operator trees and parameter lists, and what a
 * CzoCondition then answers about its text and its parameters. The table tests parse each text
 * through ConditionTree and through the reference parser and hold both to the same written-out
 * string, so the expected value does not come from either parser. The other tests use the public
 * CzoCondition alone: looking up names, empty texts, and replacing one text with another.
 */
#include <gtest/gtest.h>

#include "condition_tree.h"
#include "kovra/zo.h"
#include "reference_parser.h"
#include "tree_shape.h"

namespace {

using kovra::detail::ConditionTree;
using kovra::test::ParameterList;
using kovra::test::TreeShape;

TEST(ConditionParser, SplitsIntoTheseTrees)
{
    // Shapes are in prefix form, the operator before its operands, with "?" for an operand whose
    // bracket or quote is never closed. "&&" and "||" have equal rank and the rightmost one splits
    // first, so «[A] || [B] && [C]» has "&&" at its root. An operator splits only if the brackets
    // before it balance: in «([Size] == 1» the prefix holds one open bracket, so the whole text
    // becomes one operand, the number 0.
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"[Size] >= 2", "(>= [Size] 2)"},
        {"[Size]>=2", "(>= [Size] 2)"},
        {"[Size] > = 2", "(> [Size] 0)"},
        {"[A] > 1 && [B] < 2 || [C] == 3", "(|| (&& (> [A] 1) (< [B] 2)) (== [C] 3))"},
        {"[A] || [B] && [C]", "(&& (|| [A] [B]) [C])"},
        {"[A] && [B] || [C]", "(|| (&& [A] [B]) [C])"},
        {"1 < 2 < 3", "(< (< 1 2) 3)"},
        {"((([A] == 1)))", "(== [A] 1)"},
        {"  ( ( [A] == 1 ) )  ", "(== [A] 1)"},
        {"([A] == 1) && ([B] == 2)", "(&& (== [A] 1) (== [B] 2))"},
        {"[A] && ([B] || [C])", "(&& [A] (|| [B] [C]))"},
        {"([A]) == 1", "(== 0 1)"},  // a bracketed operand is classified with its brackets
        {"(([A]))", "0"},
        {"[Type] == \"a&&b\"", "(&& (== [Type] ?) 0)"},  // quotes do not shield operators
        {"[A&&B] == 1", "(&& ? (== 0 1))"},              // nor do square brackets
        {"[Size] ==", "(== [Size])"},
        {"== 2", "(== 2)"},
        {"==", "(==)"},
        {"()", "0"},  // the operand as passed: brackets and all
        {"(  )", "0"},
        {"([Size] == 1", "0"},
        {"[Size] == 1)", "(== [Size] 1)"},  // the prefix before "==" is balanced
        {")[A] == 1", "0"},
        {"[Size", "?"},
        {"\"open", "?"},
        {"a=== b", "(== 0 0)"},
        {"[A] &&& [B]", "(&& [A] [B])"},  // the rightmost "&&" wins; «[A] &» is [A]
        {"[A] >== 1", "(== (> [A]) 1)"},
        {"[A] =>= 1", "(>= [A] 1)"},
        {"[A] & & [B]", "[A]"},  // no operator; text after "]" is ignored
        {"[A] |&| [B]", "[A]"},
        {"[Size] != BLANK", "(!= [Size] BLANK)"},
        {"[Type] == \"\"", "(== [Type] BLANK)"},
        {"[Type] == \" \"", "(== [Type] \"\")"},
        {"5", "5"},
        {"\"x\"", "\"x\""},
        {"BLANK", "BLANK"},
        {"[] == 1", "(== [] 1)"},
        {"(a || b) == (c)", "(== (|| 0 0) 0)"},
        {"((a) || (b))", "(|| 0 0)"},
        {"(a)(b) || c", "(|| 0 0)"},
        {"(a) || (b) )", "(|| 0 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionTree tree;
        tree.Parse(c.text);
        EXPECT_EQ(TreeShape(tree), c.shape);
        EXPECT_EQ(kovra::test::ParseByReference(c.text).shape, c.shape);
    }
}

TEST(ConditionParser, ListsParametersByFirstOccurrence)
{
    // The numbers after "@" are node indexes in pre-order, counted from 0. In «[B] == 1 && [A] ==
    // 2» the "&&" is 0, the first "==" 1, B 2, the number 3, the second "==" 4 and A 5. A name
    // keeps its first spelling, and later spellings only add an index.
    const struct {
        const char* text;
        const char* parameters;
    } cases[] = {
        {"[Size] >= 2", "Size@1"},
        {"[Size] > 1 && [size] < 9 && [SIZE] != 5", "Size@3,6,9"},
        {"[B] == 1 && [A] == 2", "B@2 A@5"},
        {"[A] == [b] || [B] == [a]", "A@2,6 b@3,5"},
        {"[ Pipe Size ] > 1 && [pipe size] < 3", "Pipe Size@2,5"},
        {"[] == 1 && [ ] == 2", "@2,5"},
        {"([A]) == 1", ""},
        {"[Size] == \"[Type]\"", "Size@1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionTree tree;
        tree.Parse(c.text);
        EXPECT_EQ(ParameterList(tree), c.parameters);
        EXPECT_EQ(kovra::test::ParseByReference(c.text).parameters, c.parameters);
    }
}

TEST(Condition, AnswersParameterQueries)
{
    CzoCondition condition("[Size] > 1 && [size] < 9 && [Type] != 5");
    EXPECT_EQ(condition.GetParameterCount(), 2);
    EXPECT_STREQ(condition.GetParameter(0), "Size");
    EXPECT_STREQ(condition.GetParameter(1), "Type");
    EXPECT_EQ(condition.GetParameter(-1), nullptr);
    EXPECT_EQ(condition.GetParameter(2), nullptr);
    // Given a name, GetParameter returns a number that is the same in any letter case and differs
    // between names. 0 is kept for "not found", so a known name must never give it.
    const std::uint64_t size = condition.GetParameter("SIZE");
    EXPECT_NE(size, 0u);
    EXPECT_EQ(condition.GetParameter("size"), size);
    EXPECT_NE(condition.GetParameter("type"), 0u);
    EXPECT_NE(condition.GetParameter("type"), size);
    // Only the whole name matches, not the start of one.
    EXPECT_EQ(condition.GetParameter("Siz"), 0u);
    EXPECT_EQ(condition.GetParameter(static_cast<const char*>(nullptr)), 0u);
}

TEST(Condition, EmptyTextsGiveAnEmptyCondition)
{
    const char* texts[] = {nullptr, "", " \t\r\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text ? text : "(null)");
        CzoCondition condition(text);
        EXPECT_EQ(condition.GetParameterCount(), 0);
        EXPECT_EQ(condition.GetParameter(0), nullptr);
        EXPECT_EQ(condition.GetTestCondition(), nullptr);
        // Empty and blank texts parse to nothing but are still handed back unchanged. Only a null
        // text comes back as null.
        if (text) {
            EXPECT_STREQ(condition.GetCondition(), text);
        } else {
            EXPECT_EQ(condition.GetCondition(), nullptr);
        }
    }
    CzoCondition unset;
    EXPECT_EQ(unset.GetCondition(), nullptr);
    EXPECT_EQ(unset.GetParameterCount(), 0);
}

TEST(Condition, SettingANewTextReplacesTheWholeParse)
{
    CzoCondition condition("[Size] > 1 && [Type] == 2");
    condition.SetCondition("  [Lined] == BLANK ");
    EXPECT_STREQ(condition.GetCondition(), "  [Lined] == BLANK ");  // kept as passed
    EXPECT_EQ(condition.GetParameterCount(), 1);
    EXPECT_STREQ(condition.GetParameter(0), "Lined");
    // Names of the earlier text must no longer be found, or a caller would take a stale parameter
    // for a current one.
    EXPECT_EQ(condition.GetParameter("Size"), 0u);
    EXPECT_STREQ(condition.GetTestCondition(), "[Lined] == BLANK");
    condition.SetCondition(nullptr);
    EXPECT_EQ(condition.GetCondition(), nullptr);
    EXPECT_EQ(condition.GetParameterCount(), 0);
    EXPECT_EQ(condition.GetParameter("Lined"), 0u);
}

TEST(Condition, SetConditionAcceptsItsOwnText)
{
    CzoCondition condition("[Size] > 1");
    // The argument may be the very storage that is about to be replaced, so SetCondition must be
    // done reading it before letting the old text go.
    condition.SetCondition(condition.GetCondition());
    EXPECT_STREQ(condition.GetCondition(), "[Size] > 1");
    EXPECT_EQ(condition.GetParameterCount(), 1);
}

}  // namespace
