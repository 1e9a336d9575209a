// The picks that find each spelling's value once for all rules, against trying every
// rule's own Result in turn, on generated components that are changed between picks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kovra/kovra.h"

namespace {

class RuleGenerator {
public:
    explicit RuleGenerator(unsigned seed) : m_random(seed) {}

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Comparisons of differently spelled parameters, joined by "&&" and "||", with now
    // and then an empty or damaged condition.
    std::string Condition()
    {
        static const char* const operands[] = {"[Size]", "[SIZE]", "[size]", "[Type]", "[type]",
                                               "[A]",    "[aa]",   "2",      "4.5",    "\"Gate\"",
                                               "BLANK",  "\"\"",   "x"};
        static const char* const comparisons[] = {"==", "!=", ">=", "<=", ">", "<"};
        switch (Pick(0, 9)) {
        case 0:
            return "";
        case 1:
            return "[Size] ==";
        default:
            break;
        }
        std::string text;
        const int terms = Pick(1, 4);
        for (int i = 0; i < terms; ++i) {
            if (i > 0) {
                text += Pick(0, 2) ? " && " : " || ";
            }
            text += std::string(operands[Pick(0, 6)]) + " " + comparisons[Pick(0, 5)] + " " +
                    operands[Pick(0, static_cast<int>(std::size(operands)) - 1)];
        }
        return text;
    }

    std::string Values()
    {
        static const char* const names[] = {"Size", "SIZE", "size", "Type", "type", "A", "aa", "a"};
        static const char* const values[] = {"1", "4.5", "-3", "\"Gate\"", "\"gate \"", "BLANK", "", "x"};
        std::string text;
        const int count = Pick(0, 6);
        for (int i = 0; i < count; ++i) {
            text += std::string(names[Pick(0, 7)]) + (Pick(0, 1) ? "=" : " = ") + values[Pick(0, 7)] +
                    (Pick(0, 1) ? ", " : ";");
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

// The index of the first rule whose own Result holds, each rule evaluated on its own; -1
// for none.
int FirstHoldingAlone(CKovraComponent& component, const char* values)
{
    for (int i = 0; i < component.GetItemCount(); ++i) {
        CzoCondition alone(component.GetItem(i)->GetCondition().GetCondition());
        const double result = alone.Result(values);
        if (result != 0.0 && result != NO_RESULT) {
            return i;
        }
    }
    return -1;
}

void ExpectSamePick(CKovraComponent& component, const std::string& values)
{
    const int expected = FirstHoldingAlone(component, values.c_str());
    CKovraComponentItem* const expectedRule = expected < 0 ? nullptr : component.GetItem(expected);
    ASSERT_EQ(component.GetItemByResult(values.c_str()), expectedRule) << "values «" << values << "»";
    int status = -1;
    const char* condition = component.GetCondition(values.c_str(), &status);
    EXPECT_EQ(status, expectedRule ? 0 : 2);
    EXPECT_EQ(condition, expectedRule ? expectedRule->GetCondition().GetCondition() : nullptr);
}

TEST(RulePicker, PicksWhatEachRuleOnItsOwnWouldPick)
{
    RuleGenerator generator(3);
    for (int round = 0; round < 300; ++round) {
        CKovraComponent component("VALVE");
        const int rules = generator.Pick(1, 25);
        for (int r = 0; r < rules; ++r) {
            component.InsertItem("file.dwg", generator.Condition().c_str(), nullptr);
        }
        for (int pick = 0; pick < 20; ++pick) {
            ExpectSamePick(component, generator.Values());
            if (HasFatalFailure()) {
                return;
            }
            // Changes the picker must notice: a condition set through the rule or its
            // condition object, a rule inserted anywhere, a rule deleted.
            CKovraComponentItem* some = component.GetItem(generator.Pick(0, component.GetItemCount() - 1));
            switch (generator.Pick(0, 4)) {
            case 0:
                some->SetCondition(generator.Condition().c_str());
                break;
            case 1:
                some->GetCondition().SetCondition(generator.Condition().c_str());
                break;
            case 2:
                component.InsertItem("new.dwg", generator.Condition().c_str(), generator.Pick(0, 1) ? some : nullptr);
                break;
            case 3:
                if (component.GetItemCount() > 1) {
                    component.DeleteItem(some);
                }
                break;
            default:
                break;
            }
        }
    }
}

TEST(RulePicker, ASpellingIsSearchedAsEachRuleSpellsIt)
{
    // One name, two spellings: only the rule that spells it as the values text does can
    // hold, and an earlier rule's failed search does not decide for a later one.
    CKovraComponent component("PUMP");
    component.InsertItem("upper.dwg", "[SIZE] > 2", nullptr);
    component.InsertItem("lower.dwg", "[Size] > 2", nullptr);
    int status = -1;
    EXPECT_STREQ(component.GetFile("Size=3", &status), "lower.dwg");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(component.GetFile("SIZE=3, Size=1", &status), "upper.dwg");
    EXPECT_EQ(component.GetFile("size=3", &status), nullptr);
    EXPECT_EQ(status, 2);
}

TEST(RulePicker, AParameterUnderAnOperatorWithoutOperandStillNeedsItsValue)
{
    // The first rule's Result is NO_RESULT (Size has no value), although its ">" lacks
    // an operand and the blank operand of "!=" would decide without it.
    CKovraComponent component("VALVE");
    CKovraComponentItem* wrong = component.InsertItem("wrong.dwg", "[Size] > != BLANK", nullptr);
    component.InsertItem("default.dwg", "", nullptr);
    ASSERT_EQ(wrong->GetCondition().Result("Type=BLANK"), NO_RESULT);
    int status = -1;
    EXPECT_STREQ(component.GetFile("Type=BLANK", &status), "default.dwg");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(component.GetCondition("Type=BLANK", &status), "");
    ASSERT_NE(component.GetItemByResult("Type=BLANK"), nullptr);
    EXPECT_STREQ(component.GetItemByResult("Type=BLANK")->GetFile(), "default.dwg");
    component.DeleteItem("Type=BLANK");
    ASSERT_EQ(component.GetItemCount(), 1);
    EXPECT_EQ(component.GetItem(0), wrong);
    // With a value for Size the first rule holds, as its Result does.
    EXPECT_STREQ(component.GetFile("Size=1", &status), "wrong.dwg");
}

}  // namespace
