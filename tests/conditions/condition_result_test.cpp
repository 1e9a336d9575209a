/*
 * Evaluates conditions against value texts such as «Size=3, Type="Gate"» and pins the number that
 * comes back: 1.0 or 0.0 for a test, the value itself for a lone number, or NO_RESULT. Most tests
 * go through ExpectResults, which evaluates a single condition object with one value text after
 * another, so a row can also expose what the row before left behind. The last tests cover
 * GetTestCondition, which renders the parsed condition without the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kovra/zo.h"
#include "support/comma_locale.h"

namespace {

struct ResultCase {
    const char* values;  // null allowed
    double expected;
};

void ExpectResults(const char* text, std::initializer_list<ResultCase> cases)
{
    // The object is built once for all rows on purpose: a value or value kind surviving from one
    // row would falsify the next.
    CzoCondition condition(text);
    for (const ResultCase& c : cases) {
        // A null pointer cannot be appended to a std::string, so the trace spells it out, while
        // Result below still receives the null.
        SCOPED_TRACE(std::string(text) + " with " + (c.values ? c.values : "(null)"));
        EXPECT_EQ(condition.Result(c.values), c.expected);
    }
}

TEST(ConditionResult, FindsTheParameterValueInTheText)
{
    // The name is searched as plain text with letter case, and white space around "=" is skipped.
    // A number is read as far as it goes: «3.5e1mm» is 35 and «abc» is 0, while a value with no
    // text at all gives NO_RESULT. In «PipeSize=1, Size=5» the match inside PipeSize yields 1, and
    // 1 > 2 is 0.0.
    ExpectResults("[Size] > 2", {
        {"Size=3", 1.0},
        {"Size = 3", 1.0},
        {"Size=3;", 1.0},
        {"\tSize\n=\r3 ", 1.0},
        {"Size=2", 0.0},
        {"size=3", NO_RESULT},
        {"", NO_RESULT},
        {nullptr, NO_RESULT},
        {"Size=", NO_RESULT},
        {"Size=   ", NO_RESULT},
        {"Size=,Type=1", NO_RESULT},
        {"Size=;", NO_RESULT},
        {"Size", NO_RESULT},
        {"Size=abc", 0.0},
        {"Size=3.5e1mm", 1.0},
        {"PipeSize=1, Size=5", 0.0},  // found inside PipeSize first
        {"Size 3, Size=5", 1.0},      // not an assignment: the search goes on
        {"Size=5, Size=1", 1.0},      // later assignments are ignored
        {"Type=\"Size=5\"", 1.0},     // found inside a quoted value too
        {"Size=3Size=1", 1.0},
    });
}

TEST(ConditionResult, SearchesOnFromAfterTheNameAndItsWhiteSpace)
{
    // After «aa» at 0 the search restarts at «a=1», which holds no «aa».
    ExpectResults("[aa] == 1", {{"aaa=1", NO_RESULT}, {"aa a=1, aa=1", 1.0}});
}

TEST(ConditionResult, ReplacesTheValueKindOfTheEarlierEvaluation)
{
    // Blank, number, string and unclosed string follow each other on one object, so each
    // evaluation has to replace the kind of the value as well as its content.
    CzoCondition condition("[Size] > 2");
    EXPECT_EQ(condition.Result("Size=BLANK"), 0.0);
    EXPECT_EQ(condition.Result("Size=4"), 1.0);
    EXPECT_EQ(condition.Result("Size=\"x\""), 0.0);  // a string counts as 1.0
    EXPECT_EQ(condition.Result("Size=3"), 1.0);
    EXPECT_EQ(condition.Result("Size=\"Gate"), NO_RESULT);
    EXPECT_EQ(condition.Result("Size=3"), 1.0);

    // A string left over would wrongly bring in the string rules.
    CzoCondition typed("[Type] == \"a\"");
    EXPECT_EQ(typed.Result("Type=\"A\""), 1.0);
    EXPECT_EQ(typed.Result("Type=5"), 0.0);  // 5 against the string's 1.0
    // Against a number the string literal counts as 1.0, so these are equal although their kinds
    // differ.
    EXPECT_EQ(typed.Result("Type=1"), 1.0);
    EXPECT_EQ(typed.Result("Type=BLANK"), 0.0);
    EXPECT_EQ(typed.Result("Type=\"b\""), 0.0);
}

TEST(ConditionResult, GivesEveryLeafOfAParameterTheValue)
{
    // The value is looked up once under the first spelling and then serves all three leaves. With
    // 4 the tests 4 > 1, 4 < 9 and 4 != 5 hold; 5 fails the third and 9 the second.
    ExpectResults("[Size] > 1 && [size] < 9 && [SIZE] != 5", {
        {"Size=4", 1.0},
        {"Size=5", 0.0},
        {"Size=9", 0.0},
        {"SIZE=4", NO_RESULT},  // looked up as first spelled
    });
}

TEST(ConditionResult, StopsAtTheFirstParameterWithoutValue)
{
    CzoCondition condition("[A] == 1 && [B] == 2");
    EXPECT_EQ(condition.Result("A=1, B=2"), 1.0);
    EXPECT_EQ(condition.Result("B=3"), NO_RESULT);
    // B had the value 2 in the first call. If that were kept, this would give 1.0 instead of no
    // result.
    EXPECT_EQ(condition.Result("A=1"), NO_RESULT);
    EXPECT_EQ(condition.Result("A=1, B=2"), 1.0);
}

TEST(ConditionResult, AppliesTheBlankValueRules)
{
    // BLANK is recognised by its first letters and in capitals only, so BLANKET counts as blank
    // and «blank» is read as a number. Two blanks are equal, a blank differs from any number or
    // string here, and ordering against a blank gives 0.0.
    ExpectResults("[Size] == BLANK", {
        {"Size=BLANK", 1.0}, {"Size=BLANKET", 1.0}, {"Size=4", 0.0}, {"Size=blank", 0.0}});
    ExpectResults("[Size] != BLANK", {{"Size=4", 1.0}, {"Size=BLANK", 0.0}});
    ExpectResults("[Size] > BLANK", {{"Size=4", 0.0}, {"Size=BLANK", 0.0}});
    // A blank operand makes "||" fail even beside a 1. In the next condition the operands are
    // comparisons, which turn the blank into 0.0 first, so 1 || 0 gives 1.0.
    ExpectResults("[A] || [B]", {{"A=1, B=BLANK", 0.0}, {"A=1, B=2", 1.0}});
    ExpectResults("[A] > 0 || [B] > 0", {{"A=1, B=BLANK", 1.0}});
    ExpectResults("[A] == [B]", {{"A=BLANK, B=BLANK", 1.0}, {"A=\"x\", B=BLANK", 0.0}});
    ExpectResults("[A] != [B]", {{"A=BLANK, B=BLANK", 0.0}, {"A=2, B=BLANK", 1.0}});
}

TEST(ConditionResult, ComparesStringsWithoutLetterCase)
{
    ExpectResults("[Type] == \"gate\"", {
        {"Type=\"Gate\"", 1.0},
        {"Type=\" Gate \"", 1.0},
        {"Type=\"Globe\"", 0.0},
        {"Type=\"Gate", NO_RESULT},
        {"Type=Gate", 0.0},  // unquoted: the number 0
    });
    ExpectResults("[Type] < \"B\"", {{"Type=\"a\"", 1.0}, {"Type=\"c\"", 0.0}});
    ExpectResults("[Type] >= \"b\"", {{"Type=\"B\"", 1.0}, {"Type=\"a\"", 0.0}});
    ExpectResults("[Type] <= \"ab\"", {{"Type=\"a\"", 1.0}, {"Type=\"AB\"", 1.0}, {"Type=\"b\"", 0.0}});
    // "_" lies between the capitals and the small letters in ASCII, so both rows hold only if
    // letters are folded to lower case, not to upper.
    ExpectResults("[Type] > \"_\"", {{"Type=\"a\"", 1.0}, {"Type=\"A\"", 1.0}});  // folded before comparing
    ExpectResults("[Type] != \"gate\"", {{"Type=\"GATE\"", 0.0}, {"Type=\"x\"", 1.0}});
    ExpectResults("[A] && [B]", {{"A=\"x\", B=\"y\"", 1.0}});
    // The literal "" in a condition is parsed as BLANK, but «Type=""» among the values is an empty
    // string. They are therefore unequal, and only a BLANK value matches the literal.
    ExpectResults("[Type] == \"\"", {{"Type=\"\"", 0.0}, {"Type=BLANK", 1.0}});
    ExpectResults("[Type] != \"\"", {{"Type=\"\"", 1.0}});
    ExpectResults("[Type] == 1", {{"Type=\"Gate\"", 1.0}});
}

TEST(ConditionResult, AppliesTheNumericRules)
{
    ExpectResults("[A] && [B]", {{"A=1, B=0", 0.0}, {"A=2, B=-1", 1.0}, {"A=0, B=0", 0.0}});
    ExpectResults("[A] || [B]", {{"A=0, B=0", 0.0}, {"A=0, B=0.5", 1.0}});
    ExpectResults("[A] != 2", {{"A=2", 0.0}, {"A=2.5", 1.0}});
    ExpectResults("[A] <= 2", {{"A=2", 1.0}, {"A=3", 0.0}});
    ExpectResults("[A] >= 2", {{"A=2", 1.0}, {"A=1", 0.0}});
    ExpectResults("[A] < 2", {{"A=1", 1.0}, {"A=2", 0.0}});
    // Comparisons yield 1 or 0 and can be compared in turn: with A=2 and B=0 this is 1 == 0.
    ExpectResults("([A] > 1) == ([B] > 1)", {{"A=2, B=3", 1.0}, {"A=2, B=0", 0.0}});
    // A parameter holding this number leaves the comparison without a result, even against the
    // same number, and the "||" below passes that on although its other side is 1.
    ExpectResults("[Size] == -9999999999", {{"Size=-9999999999", NO_RESULT}});
    ExpectResults("[Size] == 1", {{"Size=-9999999999", NO_RESULT}});
    ExpectResults("[Size] == 1 || 1", {{"Size=-9999999999", NO_RESULT}});
}

// Tests joined by "&&": one without a result makes the whole have none, before or after
// one that fails; an operand that is no test is judged by its kind instead.
TEST(ConditionResult, GivesAChainOfTestsNoResultWhereverOneHasNone)
{
    const char* none = "-9999999999";
    // The joined strings are temporaries that live until the end of the whole call. Storing the
    // rows in a variable first would leave their c_str pointers dangling.
    ExpectResults("[A] > 1 && [B] == 2 && [C] < 3", {
        {"A=2, B=2, C=2", 1.0},
        {"A=2, B=3, C=2", 0.0},
        {(std::string("A=") + none + ", B=3, C=2").c_str(), NO_RESULT},
        {(std::string("A=2, B=3, C=") + none).c_str(), NO_RESULT},
        {"A=2, B=\"x\", C=2", 0.0},
    });
    // The second test lacks an operand and so has no result; that outweighs the first one being
    // false, so "&&" must not stop at a failed left side.
    ExpectResults("[A] > 1 && ([B] ==)", {{"A=0, B=1", NO_RESULT}});
    // Here B is a bare parameter, not a test, and its blank value decides: the answer is 0.0
    // although the left side has no result.
    ExpectResults("[A] > 1 && [B]", {{(std::string("A=") + none + ", B=BLANK").c_str(), 0.0},
                                      {"A=2, B=\"x\"", 1.0}});
    ExpectResults("[A] > 1 && ([B] > 1 || [C] > 1)", {{"A=2, B=0, C=2", 1.0},
                                                       {(std::string("A=2, B=0, C=") + none).c_str(), NO_RESULT}});
}

TEST(ConditionResult, FollowsIeeeRulesForValuesThatAreNoNumber)
{
    ExpectResults("[A] == [A]", {{"A=nan", 0.0}});
    ExpectResults("[A] != [A]", {{"A=nan", 1.0}});
    // Both orderings are false for NaN, so this is 0 || 0, while "&&" below takes NaN as true
    // because it is not equal to 0.
    ExpectResults("[A] < 1 || [A] >= 1", {{"A=nan", 0.0}});
    ExpectResults("[A] && 1", {{"A=nan", 1.0}});
    ExpectResults("[A] > 1", {{"A=inf", 1.0}});
}

TEST(ConditionResult, GivesLeavesAndMalformedTreesTheirValue)
{
    // An empty condition holds for whatever values are given, null included.
    ExpectResults("", {{nullptr, 1.0}, {"x", 1.0}});
    ExpectResults(" ", {{nullptr, 1.0}});
    ExpectResults("2 > 1", {{nullptr, 1.0}, {"", 1.0}});
    ExpectResults("5", {{nullptr, 5.0}});
    ExpectResults("\"x\"", {{nullptr, 1.0}});
    ExpectResults("BLANK", {{nullptr, NO_RESULT}});
    ExpectResults("[Size]", {{"Size=3", 3.0}, {"Size=\"a\"", 1.0}, {"Size=BLANK", NO_RESULT}});
    // An operator with a missing operand has no result, even when the parameter it does have is
    // assigned.
    ExpectResults("[Size] ==", {{"Size=3", NO_RESULT}});
    ExpectResults("== 2", {{nullptr, NO_RESULT}});
    ExpectResults("[Size", {{"Size=3", NO_RESULT}});
    ExpectResults("[Size] == \"open", {{"Size=3", NO_RESULT}});
    ExpectResults("\"a\" == \"open", {{nullptr, NO_RESULT}});
    ExpectResults("([Size] == 1", {{nullptr, 0.0}});  // one operand: the number 0
}

TEST(ConditionResult, NeverAssignsAnEmptyParameterName)
{
    // The empty name matches everywhere, so no text can assign it.
    ExpectResults("[] == 1", {{"=1", NO_RESULT}, {"[]=1", NO_RESULT}, {"x", NO_RESULT}, {"", NO_RESULT}});
    // The name «[ ]» trims to nothing, so the whole condition stays without result although Size
    // is found.
    ExpectResults("[Size] > 1 && [ ] == 1", {{"Size=2, =1", NO_RESULT}});
}

TEST(ConditionResult, ReadsNumbersInTheCLocale)
{
    // The answers are copied out so that the checks run after the locale object is gone; the text
    // must be a real copy because the condition ends with the block too.
    double result = 0.0;
    std::string text;
    {
        const kovra::test::CommaLocale locale;
        if (!locale.IsActive()) {
            GTEST_SKIP() << "no locale with a comma decimal point is installed";
        }
        CzoCondition condition("[Size] == 2.5");
        result = condition.Result("Size=2.5");
        const char* rendered = condition.GetTestCondition();
        text = rendered ? rendered : "(null)";
    }
    EXPECT_EQ(result, 1.0);
    // The rendering also shows how the literal was read: stopping at the point would give 2.00,
    // and formatting by the locale would give a comma.
    EXPECT_EQ(text, "[Size] == 2.50");
}

TEST(ConditionTestText, RendersTheParsedCondition)
{
    // Numbers get two decimals, and brackets are written only around "&&" or "||" inside a
    // comparison. «[A] && ([B] || [C])» loses its brackets, so a rendering need not parse back
    // into the same tree. One missing operand or unclosed quote or bracket anywhere leaves no
    // rendering at all.
    const struct {
        const char* text;
        const char* rendered;  // null: no rendering
    } cases[] = {
        {"[Size]>2&&[Type]==\"Gate\"", "[Size] > 2.00 && [Type] == \"Gate\""},
        {"([A] || [B]) == 1", "([A] || [B]) == 1.00"},
        {"1 == ([A] || [B])", "1.00 == ([A] || [B])"},
        {"[A] && ([B] || [C])", "[A] && [B] || [C]"},
        {"([A] > 1) && ([B] < 2)", "[A] > 1.00 && [B] < 2.00"},
        {"(1 < 2) < 3", "1.00 < 2.00 < 3.00"},
        {"1 < (2 < 3)", "1.00 < 2.00 < 3.00"},
        {"[ Pipe Size ] != BLANK", "[Pipe Size] != BLANK"},
        {"[Type] == \" a b \"", "[Type] == \"a b\""},
        {"[Type] == \"\"", "[Type] == BLANK"},
        {"-0.005 < 1e3", "-0.01 < 1000.00"},
        {"abc", "0.00"},
        {"[Size]", "[Size]"},
        {"[] == 1", "[] == 1.00"},
        {"[Size] ==", nullptr},
        {"== 1", nullptr},
        {"[Size] == \"open", nullptr},
        {"[Size] == 1 && [Type", nullptr},
        {"", nullptr},
        {"()", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CzoCondition condition(c.text);
        const char* rendered = condition.GetTestCondition();
        if (c.rendered) {
            EXPECT_STREQ(rendered, c.rendered);
        } else {
            EXPECT_EQ(rendered, nullptr);
        }
    }
}

TEST(ConditionTestText, ShowsNoParameterValueAndLivesUntilRebuilt)
{
    CzoCondition condition("[Size] > 2");
    EXPECT_EQ(condition.Result("Size=3"), 1.0);
    EXPECT_STREQ(condition.GetTestCondition(), "[Size] > 2.00");
    // This pointer has to be checked before GetTestCondition is called again, so the order of the
    // last two checks matters.
    const char* kept = condition.GetTestCondition();
    condition.SetCondition("[Size] ==");
    EXPECT_STREQ(kept, "[Size] > 2.00");  // valid until the next GetTestCondition
    EXPECT_EQ(condition.GetTestCondition(), nullptr);
}

}  // namespace
