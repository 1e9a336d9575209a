// The rules compiled for picking against each rule's own Result: every shape a test
// of one parameter takes (sorted bounds, hashed strings, tests tried one by one), the
// conjuncts left to the evaluator, conjuncts decided when compiling, components past
// one word of rules and past the interval masks, and the form made again after edits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/kovra.h"
#include "kovra/values.h"

namespace {

const char* const kConditions[] = {
    // Sorted bounds, each way round.
    "[Size] > 2", "2 < [Size]", "2 > [Size]", "[Size] >= 2", "[Size] <= 2", "2 >= [Size]", "[Size] < 2", "[Size] == 2",
    "2 == [Size]", "[Size] != 2", "[Size] == -0", "[Size] > -9999999999", "[Size] != -9999999999",
    // Strings: hashed equality, compared order, a string against a number.
    "[Type] == \"Gate\"", "\"gate\" == [Type]", "[Type] != \"Gate\"", "[Type] > \"Gate\"", "\"Gate\" <= [Type]",
    "[Size] == \"1\"", "[Size] > \"x\"", "[Type] && \"x\"",
    // Hashed literals of eight bytes and longer, compared in place or in the rule's text.
    "[Type] == \"Gatevalv\"", "[Type] != \"Gatevalv\"", "[Type] == \"Gate valve\"", "[Type] != \"Gate valve\"",
    // Blank literals, bare parameters and words, logical operators, odd literals.
    "[Size] == BLANK", "[Size] != BLANK", "[Type] == \"\"", "BLANK != [Type]", "[Size]", "[Type]", "[Size] && 1",
    "[Size] || 0", "0 || [Size]", "[Size] > nan", "[Size] != nan", "[Size] > abc", "[Size] == \"open",
    // Two tests of one parameter, one of them spelled differently.
    "[Size] > 1 && [Size] < 5", "[Size] >= 1 && [SIZE] <= 3 && [Size] != 2", "[Size] > 1 && [size] > 1",
    // Left to the evaluator, or decided when compiling.
    "[Size] > [Rating]", "[Size] > 2 || [Type] == \"Gate\"", "([Size] > 2 && [Type] != BLANK) || [Rating] == 1",
    "[Size] >", "[Size] > != BLANK", "1 > 2 && [Size] > 0", "2 > 1 && [Size] > 0", "\"x\"", "BLANK", "0", "",
    "[Size] > 2 && [Rating]", "[] == 1", "[Size] > (1",
};

constexpr int kConditionCount = static_cast<int>(sizeof kConditions / sizeof kConditions[0]);

const char* const kValues[] = {
    "Size=3", "Size=2", "Size=1", "Size=0", "Size=-0", "Size=-9999999999", "Size=nan", "Size=inf", "Size=BLANK",
    "Size=\"Gate\"", "Size=\"1\"", "Size=abc", "Size=3kg", "size=3", "SIZE=2, Size=1", "", "Size=", "Size=\"open",
    "Type=\"GATE\", Size=1", "Type=\" Gate \", Size=3", "Type=\"Globe\", Size=2", "Type=BLANK, Size=4",
    "Type=4, Size=4", "Type=\"\", Size=0", "Size=1, Rating=0", "Rating=2, Size=3, Type=\"Ball\"", "Rating=1, Size=1",
    "Type=\"GATEVALV\", Size=1", "Type=\"gatevalve\"", "Type=\"GATE VALVE\", Size=2", "Type=\"Gate valv\"",
};

bool Holds(double result) { return result != 0.0 && result != NO_RESULT; }

// The index of the first rule whose own Result holds; -1 when none does.
int FirstByResult(CKovraComponent& component, const char* values)
{
    for (int i = 0; i < component.GetItemCount(); ++i) {
        if (Holds(component.GetItem(i)->GetCondition().Result(values))) {
            return i;
        }
    }
    return -1;
}

// Every way of picking gives the rule that rule-by-rule Result gives.
void ExpectPicksAsResult(CKovraComponent& component, const char* values)
{
    SCOPED_TRACE(std::string("values «") + values + "»");
    const int expected = FirstByResult(component, values);
    CKovraComponentItem* const rule = expected < 0 ? nullptr : component.GetItem(expected);
    int status = -1;
    EXPECT_EQ(component.GetFile(values, &status), rule ? rule->GetFile() : nullptr) << "rule " << expected;
    EXPECT_EQ(status, rule ? 0 : 2);
    CKovraValues item(values);
    EXPECT_EQ(item.GetItemByResult(component), rule) << "rule " << expected;
}

std::string FileFor(int i) { return "r" + std::to_string(i) + ".dwg"; }

TEST(CompiledRules, EachConditionAloneHoldsAsItsResult)
{
    for (const char* condition : kConditions) {
        SCOPED_TRACE(std::string("condition «") + condition + "»");
        CKovraComponent component("VALVE");
        component.InsertItem("rule.dwg", condition, nullptr);
        for (const char* values : kValues) {
            ExpectPicksAsResult(component, values);
        }
    }
}

// Picks, deleting each rule picked, until none holds: every rule that holds gets to
// be the pick, not only the first.
template <typename Fill>
void ExpectEveryHoldingRulePicked(Fill fill, const char* values, int picksAtMost)
{
    CKovraComponent component("VALVE");
    fill(component);
    for (int pick = 0; pick < picksAtMost; ++pick) {
        ExpectPicksAsResult(component, values);
        CKovraComponentItem* picked = component.GetItemByResult(values);
        if (!picked) {
            break;
        }
        component.DeleteItem(picked);
    }
}

TEST(CompiledRules, AllConditionsInOneComponentPickTheFirstThatHolds)
{
    // Forwards and backwards, so that each test meets the others of its parameter in
    // one group in either order.
    for (int order = 0; order < 2; ++order) {
        const auto fill = [order](CKovraComponent& component) {
            for (int i = 0; i < kConditionCount; ++i) {
                component.InsertItem(FileFor(i).c_str(), kConditions[order == 0 ? i : kConditionCount - 1 - i],
                                     nullptr);
            }
        };
        for (const char* values : kValues) {
            ExpectEveryHoldingRulePicked(fill, values, kConditionCount);
        }
    }
}

TEST(CompiledRules, ManyRulesSpanWordsAndSearchTheirBounds)
{
    // 70 rules fit the interval masks; 1,200 distinct bounds of each kind do not, so
    // their bounds are searched and the passing side is set one by one or as the
    // complement of the other side.
    for (int rules : {70, 1200}) {
        SCOPED_TRACE(rules);
        const auto fill = [rules](CKovraComponent& component) {
            static const char* const ops[] = {">", "<=", "==", "!=", ">=", "<"};
            for (int i = 0; i < rules; ++i) {
                const std::string bound = std::to_string(rules - i) + (i % 3 == 0 ? ".5" : "");
                std::string condition = "[Size] " + std::string(ops[i % 6]) + " " + bound;
                if (i % 7 == 0) {
                    condition += " && [Type] == \"T" + std::to_string(i % 5) + "\"";
                }
                component.InsertItem(FileFor(i).c_str(), condition.c_str(), nullptr);
            }
        };
        for (const char* values : {"Size=0", "Size=1", "Size=35.5", "Size=600", "Size=1199.5", "Size=5000",
                                   "Size=-3, Type=\"t2\"", "Size=7, Type=\"T0\"", "Size=nan", "Size=BLANK",
                                   "Size=\"x\""}) {
            ExpectEveryHoldingRulePicked(fill, values, 40);
        }
    }
}

TEST(CompiledRules, EditsThroughAnyMemberReachThePicks)
{
    CKovraComponent component("PUMP");
    CKovraComponentItem* small = component.InsertItem("small.dwg", "[Size] < 2", nullptr);
    CKovraComponentItem* large = component.InsertItem("large.dwg", "[Size] >= 2", nullptr);
    CKovraValues item("Size=3");
    int status = -1;
    // The first pick after a change tries the rules one by one, the second compiles
    // them: both must see the change.
    const auto picks = [&component, &status](const char* values) {
        const char* first = component.GetFile(values, &status);
        const char* second = component.GetFile(values, &status);
        EXPECT_EQ(first, second) << values;
        return second;
    };
    ASSERT_STREQ(picks("Size=3"), "large.dwg");
    ASSERT_STREQ(item.GetFile(component, &status), "large.dwg");

    // Through the rule, and through its condition (as a host editing a registry does).
    small->SetCondition("[Size] < 5");
    EXPECT_STREQ(picks("Size=3"), "small.dwg");
    small->GetCondition().SetCondition("[Type] == \"Gate\"");
    EXPECT_STREQ(picks("Size=3"), "large.dwg");
    EXPECT_STREQ(item.GetFile(component, &status), "large.dwg");
    EXPECT_STREQ(picks("Size=3, Type=\"gate\""), "small.dwg");

    // Inserting and deleting rules.
    component.InsertItem("first.dwg", "[Size] == 3", reinterpret_cast<CKovraComponentItem*>(TREE_FIRST));
    EXPECT_STREQ(item.GetFile(component, &status), "first.dwg");
    component.DeleteItem("Size=3");
    EXPECT_STREQ(item.GetFile(component, &status), "large.dwg");
    component.DeleteItem(large);
    EXPECT_EQ(item.GetFile(component, &status), nullptr);
    EXPECT_EQ(status, 2);
    component.DeleteAllItems();
    component.InsertItem("any.dwg", "", nullptr);
    EXPECT_STREQ(item.GetFile(component, &status), "any.dwg");

    // An edit of another component's condition leaves this one's picks as they were.
    CKovraComponent other("OTHER");
    other.InsertItem("o.dwg", "[Size] > 0", nullptr)->SetCondition("[Size] < 0");
    EXPECT_STREQ(picks("Size=3"), "any.dwg");
    EXPECT_EQ(other.GetFile("Size=3", &status), nullptr);
}

TEST(CompiledRules, ValuesReadOnceAreFoundAgainForANewTextOrAnotherForm)
{
    // A component keeps the values it found last, and a values object the values it
    // gave a component last: a new text, another component or rules compiled anew must
    // not be answered from them.
    CKovraComponent sizes("SIZES");
    CKovraComponentItem* small = sizes.InsertItem("small.dwg", "[Size] < 2", nullptr);
    sizes.InsertItem("large.dwg", "[Size] >= 1", nullptr);
    CKovraComponent types("TYPES");
    types.InsertItem("gate.dwg", "[Type] == \"Gate\"", nullptr);
    types.InsertItem("sized.dwg", "[Size] > 0", nullptr);
    CKovraValues one("Size=1, Type=\"Gate\"");
    CKovraValues three("Size=3, Type=\"Ball\"");
    struct Pick {
        CKovraValues* values;
        CKovraComponent* component;
        const char* file;
    };
    const auto expect = [](const std::vector<Pick>& picks) {
        // Three rounds: the rules one by one, then compiled, then compiled and kept.
        for (int round = 0; round < 3; ++round) {
            for (const Pick& pick : picks) {
                int status = -1;
                EXPECT_STREQ(pick.values->GetFile(*pick.component, &status), pick.file)
                    << pick.values->GetText() << " on " << pick.component->GetName() << ", round " << round;
            }
        }
    };
    expect({{&one, &sizes, "small.dwg"}, {&three, &sizes, "large.dwg"}, {&one, &types, "gate.dwg"},
            {&three, &types, "sized.dwg"}});
    three.SetText("Size=0, Type=\"gate\"");
    expect({{&three, &sizes, "small.dwg"}, {&three, &types, "gate.dwg"}, {&one, &sizes, "small.dwg"}});
    small->SetCondition("[Size] < 1");
    expect({{&one, &sizes, "large.dwg"}, {&three, &sizes, "small.dwg"}, {&one, &types, "gate.dwg"}});

    // Values objects made where a destroyed one was, each read once.
    for (int round = 0; round < 4; ++round) {
        CKovraValues fresh(round % 2 ? "Size=0" : "Size=3");
        int status = -1;
        EXPECT_STREQ(fresh.GetFile(sizes, &status), round % 2 ? "small.dwg" : "large.dwg") << "round " << round;
    }

    // The batches, each way round.
    CKovraValues* values[] = {&one, &three};
    CKovraComponent* components[] = {&sizes, &types};
    const char* files[2];
    int statuses[2];
    for (int round = 0; round < 3; ++round) {
        CKovraValues::GetFiles(sizes, values, 2, files, statuses);
        EXPECT_STREQ(files[0], "large.dwg");
        EXPECT_STREQ(files[1], "small.dwg");
        one.GetFiles(components, 2, files, statuses);
        EXPECT_STREQ(files[0], "large.dwg");
        EXPECT_STREQ(files[1], "gate.dwg");
    }
}

}  // namespace
