// Picks that find each spelling's value once for all rules, on the cases that show how
// that can go wrong; pick_differential_test.cpp compares them with every rule's own
// Result on generated components.

#include <gtest/gtest.h>

#include "kovra/kovra.h"

namespace {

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
