// The pick trace on small components: the reason and the place it gives for each way
// a rule can fail, and what it says of each value and each assignment. That it picks
// as the members do is the differential test's job.

#include <gtest/gtest.h>

#include <string>

#include "kovra/kovra.h"
#include "kovra/pick_trace.h"

namespace {

// The text of a place, for readable expectations.
std::string Place(const std::string& text, int at, int length)
{
    // The negative check has to come first: a start of -1 cast to std::size_t becomes a huge
    // index, and substr throws for a start beyond the end of the text. The "(none)" marker also
    // keeps "no place given" apart from a place of length 0, which yields an empty string.
    return at < 0 ? "(none)" : text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
}

TEST(PickTrace, NamesWhyARuleFailsAndWhere)
{
    struct Case {
        const char* condition;
        const char* values;
        int outcome;
        const char* cause;  // the place in the condition text
        // Index of the parameter the cause stands on, counted from 0 within the condition, or -1
        // where the cause is an operator, a literal or nothing. In the case with [Type] and
        // [Size], the missing [Size] is therefore 1.
        int causeParameter;
    };
    // Some rows fail in more than one way and so fix which reason is given. "[Size] > != BLANK"
    // lacks both a value for Size and an operand after ">", and the missing value is the expected
    // reason. "[Size] > " with Size=3 has its value, so there the missing operand is reported. An
    // empty condition holds even with an empty values text.
    const Case cases[] = {
        {"[Size] > 2", "Size=3", RULE_HOLDS, "(none)", -1},
        {"[Size] > 2", "Size=1", RULE_FALSE, "(none)", -1},
        {"[Type] == \"Gate\" && [Size] > 2", "Type=\"Gate\"", RULE_NO_VALUE, "[Size]", 1},
        {"[Size] > != BLANK", "Type=BLANK", RULE_NO_VALUE, "[Size]", 0},
        {"[Size] > ", "Size=3", RULE_NO_RIGHT_OPERAND, ">", -1},
        {"[Size] > 1 || == 2", "Size=3", RULE_NO_LEFT_OPERAND, "==", -1},
        {"(== 2) > 1", "", RULE_NO_LEFT_OPERAND, "==", -1},
        {"[Size] > 1 && [Type] == \"open", "Size=3, Type=1", RULE_UNREADABLE_OPERAND, "\"open", -1},
        {"BLANK", "", RULE_BLANK_ALONE, "BLANK", -1},
        {"[Size]", "Size=BLANK", RULE_BLANK_ALONE, "[Size]", 0},
        {"[Size] == -9999999999", "Size=1", RULE_NO_RESULT_NUMBER, "-9999999999", -1},
        {"[Size] > 1 || [size] > 1", "Size=-9999999999", RULE_NO_RESULT_NUMBER, "[Size]", 0},
        {"[] == 1", "=1", RULE_NO_VALUE, "[]", 0},
        {"", "", RULE_HOLDS, "(none)", -1},
    };
    for (const Case& c : cases) {
        // A fresh component for each case keeps the rule under test at index 0 and alone, so the
        // picked rule can only be 0 or -1.
        CKovraComponent component("VALVE");
        component.InsertItem("a.dwg", c.condition, nullptr);
        CKovraPickTrace trace;
        ASSERT_TRUE(trace.Trace(component, c.values, 0));
        ASSERT_EQ(trace.GetRuleCount(), 1) << c.condition;
        EXPECT_EQ(trace.GetRuleOutcome(0), c.outcome) << c.condition << " with " << c.values;
        // Ties the trace to the condition's own evaluation, for rules that hold and for those that
        // fail, so a reason cannot be right while the result beside it differs.
        EXPECT_EQ(trace.GetRuleResult(0), component.GetItem(0)->GetCondition().Result(c.values)) << c.condition;
        EXPECT_EQ(Place(c.condition, trace.GetRuleCauseAt(0), trace.GetRuleCauseLength(0)), c.cause) << c.condition;
        EXPECT_EQ(trace.GetRuleCauseParameter(0), c.causeParameter) << c.condition;
        EXPECT_EQ(trace.GetPickedRule(), c.outcome == RULE_HOLDS ? 0 : -1);
    }
}

TEST(PickTrace, SaysWhatEachParameterGetsAndWhereItStands)
{
    struct Case {
        const char* values;
        int state;
        // The node kind the value was read as; 0 goes with the states in which the parameter gets
        // no usable value.
        int kind;
        const char* name;   // the assigned name's place in the values text
        const char* value;  // the value's place
    };
    // The name is looked for as plain text and the first assignment counts: in "PipeSize=1,
    // Size=5" the match lies inside PipeSize, so the value is 1 and not 5. A value may also end
    // before its word does, as BLANKET gives BLANK. In "Size 3, size = 4" the exact spelling has
    // no equals sign, so the place reported is that of the other spelling.
    const Case cases[] = {
        {"Size = 3, Type=1", VALUE_FOUND, NODE_NUMERIC, "Size", "3"},
        {"PipeSize=1, Size=5", VALUE_FOUND, NODE_NUMERIC, "Size", "1"},
        {"Size=\" Gate \"", VALUE_FOUND, NODE_STRING, "Size", "\" Gate \""},
        {"Size=BLANKET", VALUE_FOUND, NODE_BLANK, "Size", "BLANK"},
        {"Size=3kg", VALUE_NUMBER_WITH_TEXT, NODE_NUMERIC, "Size", "3kg"},
        {"Size=Gate", VALUE_BARE_WORD, NODE_NUMERIC, "Size", "Gate"},
        {"Type=1", VALUE_NOT_FOUND, 0, "(none)", "(none)"},
        {"SIZE=3", VALUE_OTHER_CASE, 0, "SIZE", "(none)"},
        {"Size 3, size = 4", VALUE_OTHER_CASE, 0, "size", "(none)"},
        {"Size 3", VALUE_NO_ASSIGNMENT, 0, "(none)", "(none)"},
        {"Size=, Type=1", VALUE_EMPTY, 0, "Size", "(none)"},
        {"Size=\"Gate", VALUE_UNTERMINATED, 0, "Size", "\"Gate"},
    };
    CKovraComponent component("VALVE");
    component.InsertItem("a.dwg", "[Size] > 2", nullptr);
    for (const Case& c : cases) {
        CKovraPickTrace trace;
        ASSERT_TRUE(trace.Trace(component, c.values, 0));
        ASSERT_EQ(trace.GetValueCount(), 1);
        EXPECT_STREQ(trace.GetValueName(0), "Size");
        EXPECT_EQ(trace.GetValueState(0), c.state) << c.values;
        EXPECT_EQ(trace.GetValueKind(0), c.kind) << c.values;
        // Relies on the order of the state constants: those up to VALUE_BARE_WORD give a usable
        // value, those after it do not. A new state has to be placed on the matching side, or this
        // check and the RULE_NO_VALUE check below go wrong.
        EXPECT_EQ(trace.IsValueUsable(0), c.state <= VALUE_BARE_WORD) << c.values;
        EXPECT_EQ(Place(c.values, trace.GetValueNameAt(0), trace.GetValueNameLength(0)), c.name) << c.values;
        // The value's place tells apart what the name's place cannot: both names in "PipeSize=1,
        // Size=5" read "Size" when cut out, but only the first is followed by 1.
        EXPECT_EQ(Place(c.values, trace.GetValueAt(0), trace.GetValueLength(0)), c.value) << c.values;
        // The parameter stays linked to its value entry even when nothing was found for it, so the
        // entry's state can still be looked up.
        EXPECT_EQ(trace.GetRuleParameterValue(0, 0), 0);
        EXPECT_EQ(trace.GetRuleOutcome(0) == RULE_NO_VALUE, c.state > VALUE_BARE_WORD) << c.values;
    }
    CKovraPickTrace trace;
    ASSERT_TRUE(trace.Trace(component, "Size=\" Gate \"", 0));
    // The string has lost the quotes and the white space inside them, while the place in the
    // values text still covers " Gate " in full.
    EXPECT_STREQ(trace.GetValueString(0), "Gate");
    ASSERT_TRUE(trace.Trace(component, "Size=4.5", 0));
    EXPECT_EQ(trace.GetValueNumber(0), 4.5);
    // The same trace object held "Gate" a moment ago, so null here also shows that a new Trace
    // call leaves no string behind from the previous one.
    EXPECT_EQ(trace.GetValueString(0), nullptr);
}

TEST(PickTrace, StopsWhereThePickStopsUnlessAskedForEveryRule)
{
    CKovraComponent component("PUMP");
    component.InsertItem("a.dwg", "[Type] == \"Gear\" && [Size] > 4", nullptr);
    component.InsertItem("b.dwg", "[TYPE] == \"Gear\"", nullptr);
    // An empty condition holds for whatever values are given, so the pick ends here at the latest,
    // and d.dwg is reached only when every rule is asked for.
    component.InsertItem("c.dwg", "", nullptr);
    component.InsertItem("d.dwg", "[Size] > 1", nullptr);
    CKovraPickTrace trace;
    ASSERT_TRUE(trace.Trace(component, "Type=\"Pump\"", 0));
    EXPECT_EQ(trace.GetStatus(), 0);
    EXPECT_EQ(trace.GetPickedRule(), 2);
    // The count takes in the rules tried up to and including the picked one: indexes 0, 1 and 2,
    // without d.dwg.
    ASSERT_EQ(trace.GetRuleCount(), 3);
    // Size is missing, but Type already makes rule 1 fail; rule 2 asks for TYPE.
    EXPECT_EQ(trace.GetRuleOutcome(0), RULE_NO_VALUE);
    // With Type="Pump" the left side of && is false, so no value for Size could make the rule
    // hold.
    EXPECT_FALSE(trace.GetRuleCouldHold(0));
    EXPECT_EQ(trace.GetRuleOutcome(1), RULE_NO_VALUE);
    EXPECT_TRUE(trace.GetRuleCouldHold(1));
    // Rule 2 could hold with a value for TYPE: worth a second look.
    EXPECT_TRUE(trace.IsDoubtful());
    // Rule 0 now has both its values and fails on 2 > 4, and rule 1 holds through TYPE. No rule
    // before the pick lacks a value, so nothing is left in doubt.
    ASSERT_TRUE(trace.Trace(component, "Type=\"Gear\", TYPE=\"Gear\", Size=2", 0));
    EXPECT_EQ(trace.GetPickedRule(), 1);
    EXPECT_FALSE(trace.IsDoubtful());
    ASSERT_TRUE(trace.Trace(component, "Type=\"Pump\"", 0));
    // One value a spelling, over every rule, tried or not.
    ASSERT_EQ(trace.GetValueCount(), 3);
    // Values are numbered by first appearance across the rules: the first rule brings Type and
    // Size, the second TYPE, and the [Size] of d.dwg adds nothing new. The rule parameter lookups
    // below return these numbers.
    EXPECT_STREQ(trace.GetValueName(0), "Type");
    EXPECT_STREQ(trace.GetValueName(1), "Size");
    EXPECT_STREQ(trace.GetValueName(2), "TYPE");
    EXPECT_EQ(trace.GetRuleParameterValue(0, 1), 1);
    EXPECT_EQ(trace.GetRuleParameterValue(1, 0), 2);
    EXPECT_EQ(Place("[Type] == \"Gear\" && [Size] > 4", trace.GetRuleParameterAt(0, 1),
                    trace.GetRuleParameterLength(0, 1)), "[Size]");

    // The flag carries the trace past the pick without changing it: the picked rule is still 2,
    // and d.dwg is now listed with its own failure.
    ASSERT_TRUE(trace.Trace(component, "Type=\"Pump\"", TRACE_ALL_RULES));
    EXPECT_EQ(trace.GetPickedRule(), 2);
    ASSERT_EQ(trace.GetRuleCount(), 4);
    EXPECT_EQ(trace.GetRuleOutcome(3), RULE_NO_VALUE);

    // Null values pick nothing and try nothing, as GetFile's status 1.
    ASSERT_TRUE(trace.Trace(component, nullptr, TRACE_ALL_RULES));
    EXPECT_EQ(trace.GetStatus(), 1);
    EXPECT_EQ(trace.GetPickedRule(), -1);
    EXPECT_EQ(trace.GetRuleCount(), 0);
    EXPECT_EQ(trace.GetAssignmentCount(), 0);
    // Out of range: the failure results the header names.
    EXPECT_EQ(trace.GetRuleOutcome(0), -1);
    EXPECT_EQ(trace.GetRuleResult(-1), NO_RESULT);
    EXPECT_EQ(trace.GetRuleParameterValue(0, 0), -1);
    // The rules have three spellings, so 3 is one past the last index.
    EXPECT_EQ(trace.GetValueName(3), nullptr);
    EXPECT_EQ(trace.GetAssignmentName(0), nullptr);
}

TEST(PickTrace, TellsWhichAssignmentsNoRuleAsksFor)
{
    CKovraComponent component("PUMP");
    component.InsertItem("a.dwg", "[Type] == \"Gear\" && [Size] > 4", nullptr);
    // Pieces end at a comma or semicolon outside quotes, so "a,b" and "x;y" stay whole, and the
    // empty pieces around ",," are not counted.
    const std::string values = "Tpye=\"Gear\", size=4; Size = 5, \"a,b\" junk ,, Type=\"x;y\"";
    CKovraPickTrace trace;
    ASSERT_TRUE(trace.Trace(component, values.c_str(), 0));
    struct Expected {
        const char* piece;
        const char* name;
        int state;
        // Index of the value entry the assignment belongs to, here 0 for Type and 1 for Size, or
        // -1 if there is none. An assignment in another letter case still points to the entry it
        // resembles, so size=4 gives 1.
        int value;
    };
    const Expected expected[] = {
        {"Tpye=\"Gear\"", "Tpye", ASSIGNMENT_UNKNOWN, -1},
        {"size=4", "size", ASSIGNMENT_OTHER_CASE, 1},
        {"Size = 5", "Size", ASSIGNMENT_USED, 1},
        {"\"a,b\" junk", "", ASSIGNMENT_NO_EQUALS, -1},
        {"Type=\"x;y\"", "Type", ASSIGNMENT_USED, 0},
    };
    // Must be an ASSERT: the loop runs to the trace's count and would read past the end of the
    // expected array if that were larger.
    ASSERT_EQ(trace.GetAssignmentCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < trace.GetAssignmentCount(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(Place(values, trace.GetAssignmentAt(i), trace.GetAssignmentLength(i)), e.piece);
        EXPECT_STREQ(trace.GetAssignmentName(i), e.name);
        EXPECT_EQ(trace.GetAssignmentState(i), e.state) << e.piece;
        EXPECT_EQ(trace.GetAssignmentValue(i), e.value) << e.piece;
    }
}

}  // namespace
