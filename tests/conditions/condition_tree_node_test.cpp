/*
 * Tests a single tree node apart from any parsing, and the functions that recognise operators.
 * SetValue starts from an empty node and classifies a whole operand text, which leaves one type or
 * none. The other setters each add their bit to the type and leave the rest of the content alone,
 * so a node can carry several kinds at once. Texts passed in are copied, and the getters return
 * null for what was not set.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kovra/zo.h"

namespace {

// Gives null a visible text, so that an absent value and an empty one stay apart: «[]» has the
// parameter name "", while «[Size» has none.
const char* Or(const char* text, const char* absent) { return text ? text : absent; }

// One operand text and the full state expected after SetValue. A null field means that its getter
// must return null, and type 0 means that the text fits no kind.
struct Classification {
    const char* text;
    int type;
    double number;
    const char* param;
    const char* string;
    const char* op;
};

TEST(ConditionTreeNode, SetValueClassifiesOperandTexts)
{
    // White space before the text is skipped, white space after it is not: «  BLANK» is blank,
    // «BLANK » is the number 0. In the same way «""» is blank, but with a space behind it an empty
    // string. An unclosed quote or square bracket gives type 0. Whatever fits no other kind is
    // read as a number, as far as it goes: 12.5 from «12.5kg», 0 from «(5)».
    const Classification cases[] = {
        {"BLANK", NODE_BLANK, 0.0, nullptr, nullptr, nullptr},
        {"  BLANK", NODE_BLANK, 0.0, nullptr, nullptr, nullptr},
        {"blank", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"Blank", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"BLANK ", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},  // only callers trim
        {"BLANKET", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"\"\"", NODE_BLANK, 0.0, nullptr, nullptr, nullptr},
        {"\" \"", NODE_STRING, 0.0, nullptr, "", nullptr},
        {"\"\" ", NODE_STRING, 0.0, nullptr, "", nullptr},
        {"\"  Gate \"", NODE_STRING, 0.0, nullptr, "Gate", nullptr},
        {"\"a\"tail", NODE_STRING, 0.0, nullptr, "a", nullptr},
        {"\"a&&b\"", NODE_STRING, 0.0, nullptr, "a&&b", nullptr},
        {"\"", 0, 0.0, nullptr, nullptr, nullptr},
        {"\"open", 0, 0.0, nullptr, nullptr, nullptr},
        {"[ Size ]", NODE_PARAM, 0.0, "Size", nullptr, nullptr},
        {"[Size]x", NODE_PARAM, 0.0, "Size", nullptr, nullptr},
        {"[Pipe Size]", NODE_PARAM, 0.0, "Pipe Size", nullptr, nullptr},
        {"[]", NODE_PARAM, 0.0, "", nullptr, nullptr},
        {"[ \t]", NODE_PARAM, 0.0, "", nullptr, nullptr},
        {"[Size", 0, 0.0, nullptr, nullptr, nullptr},
        {">=", NODE_OPERATOR, 0.0, nullptr, nullptr, ">="},
        {" ||", NODE_OPERATOR, 0.0, nullptr, nullptr, "||"},
        {"=", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"!", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"12.5kg", NODE_NUMERIC, 12.5, nullptr, nullptr, nullptr},
        {"-3e2", NODE_NUMERIC, -300.0, nullptr, nullptr, nullptr},
        {"abc", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"(5)", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
        {"", NODE_NUMERIC, 0.0, nullptr, nullptr, nullptr},
    };
    for (const Classification& c : cases) {
        SCOPED_TRACE(c.text);
        // A new node for each text, so that no result depends on the case before it.
        CzoConditionTreeNode node;
        node.SetValue(c.text);
        EXPECT_EQ(node.GetType(), c.type);
        // The number stays 0.0 for the kinds that are not numeric.
        EXPECT_EQ(node.GetNumericValue(), c.number);
        EXPECT_STREQ(Or(node.GetParam(), "(null)"), Or(c.param, "(null)"));
        EXPECT_STREQ(Or(node.GetStringValue(), "(null)"), Or(c.string, "(null)"));
        EXPECT_STREQ(Or(node.GetOperator(), "(null)"), Or(c.op, "(null)"));
    }
}

TEST(ConditionTreeNode, SetValueResetsEarlierContent)
{
    CzoConditionTreeNode node;
    // Three kinds are set first, so a SetValue that only added its own bit would be caught.
    node.SetOperator("&&");
    node.SetParam("Size");
    node.SetNumericValue(4.0);
    node.SetValue("\"x\"");
    EXPECT_EQ(node.GetType(), NODE_STRING);
    EXPECT_EQ(node.GetParam(), nullptr);
    EXPECT_EQ(node.GetOperator(), nullptr);
    EXPECT_EQ(node.GetNumericValue(), 0.0);
    // Null empties the node here, whereas the other setters ignore it.
    node.SetValue(nullptr);
    EXPECT_EQ(node.GetType(), 0);
    EXPECT_EQ(node.GetStringValue(), nullptr);
}

TEST(ConditionTreeNode, SettersAddTheirBitAndKeepTheRest)
{
    CzoConditionTreeNode node;
    EXPECT_EQ(node.GetType(), 0);
    node.SetParam("  Size \t");
    EXPECT_EQ(node.GetType(), NODE_PARAM);
    EXPECT_STREQ(node.GetParam(), "Size");
    node.SetNumericValue(3.0);
    EXPECT_EQ(node.GetType(), NODE_PARAM | NODE_NUMERIC);
    node.SetBLANK();
    // 25 is 16 + 8 + 1, the bits of parameter, number and blank together. The string then adds 4,
    // which makes 29, and the operator adds 2, which makes 31.
    EXPECT_EQ(node.GetType(), 25);
    // Marking the node blank does not clear the number set before.
    EXPECT_EQ(node.GetNumericValue(), 3.0);
    node.SetStringValue(" Gate ");
    EXPECT_EQ(node.GetType(), 29);
    EXPECT_STREQ(node.GetStringValue(), "Gate");
    node.SetOperator(" == ");
    EXPECT_EQ(node.GetType(), 31);
    EXPECT_STREQ(node.GetOperator(), " == ");  // kept untrimmed
    EXPECT_STREQ(node.GetParam(), "Size");
}

TEST(ConditionTreeNode, NullArgumentsChangeNothing)
{
    CzoConditionTreeNode node;
    // Fills the node first, so that a null argument that cleared something or set a bit would
    // show.
    node.SetValue("[Size]");
    node.SetOperator(nullptr);
    node.SetParam(nullptr);
    node.SetStringValue(nullptr);
    EXPECT_EQ(node.GetType(), NODE_PARAM);
    EXPECT_STREQ(node.GetParam(), "Size");
    EXPECT_EQ(node.GetStringValue(), nullptr);
    EXPECT_EQ(node.GetOperator(), nullptr);
}

TEST(ConditionTreeNode, ReplacingATextReplacesTheCopy)
{
    CzoConditionTreeNode node;
    char name[] = "First";
    node.SetParam(name);
    // «Other» is as long as «First», so it fits the array exactly, terminating null included.
    std::strcpy(name, "Other");
    EXPECT_STREQ(node.GetParam(), "First");  // a copy, not the caller's buffer
    node.SetParam("Second");
    EXPECT_STREQ(node.GetParam(), "Second");
}

// The match is exact, without trimming: « ==» and «== » are no operators here, although SetValue
// accepts « ||» because it skips leading white space first.
TEST(OperatorVocabulary, RecognisesExactlyTheEightOperators)
{
    const struct {
        const char* text;
        bool logical;
        bool comparison;
    } cases[] = {
        {"&&", true, false}, {"||", true, false},  {"==", false, true}, {"!=", false, true},
        {">=", false, true}, {"<=", false, true},  {">", false, true},  {"<", false, true},
        {"=", false, false}, {"!", false, false},  {"&", false, false}, {"|", false, false},
        {"", false, false},  {" ==", false, false}, {"== ", false, false}, {"=>", false, false},
        {"&&&", false, false}, {"AND", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsOperatorOfClass(c.text, OPERATOR_LOGICAL), c.logical);
        EXPECT_EQ(IsOperatorOfClass(c.text, OPERATOR_COMPARISON), c.comparison);
        // An operator is in exactly one of the two classes, so IsOperator must agree with either
        // of them being true.
        EXPECT_EQ(IsOperator(c.text), c.logical || c.comparison);
        // A class number other than the two constants matches no text, not even a valid operator.
        EXPECT_FALSE(IsOperatorOfClass(c.text, 2));
        EXPECT_FALSE(IsOperatorOfClass(c.text, -1));
    }
    // Null is no operator in any class, and asking must not fail.
    EXPECT_FALSE(IsOperator(nullptr));
    EXPECT_FALSE(IsOperatorOfClass(nullptr, OPERATOR_LOGICAL));
    EXPECT_FALSE(IsOperatorOfClass(nullptr, OPERATOR_COMPARISON));
}

}  // namespace
