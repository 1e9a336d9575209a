/*
 * Exercises a component as an ordered list of rules, each pairing a file with a condition. Most
 * tests insert rules, pick with a values text and compare the file, the rule pointer and the
 * status; others compare the order of the rules and of the parameter names after edits. The
 * helpers copy both lists into strings, so a whole list can be compared at once. The order of
 * calls matters here: picks go by rule order, while the name list depends on the order of arrival,
 * on when it is first read and on deletions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kovra/kovra.h"

namespace {

// Counts as a read of the name list, so a call added between two edits can change which names a
// later check sees.
std::vector<std::string> Parameters(const CKovraComponent& component)
{
    std::vector<std::string> names;
    for (int i = 0; i < component.GetParameterCount(); ++i) {
        names.emplace_back(component.GetParameter(i));
    }
    return names;
}

// A rule may have no file, and a std::string must not be built from a null pointer, so such a rule
// shows as "<null>".
std::vector<std::string> Files(const CKovraComponent& component)
{
    std::vector<std::string> files;
    for (int i = 0; i < component.GetItemCount(); ++i) {
        const char* file = component.GetItem(i)->GetFile();
        files.emplace_back(file ? file : "<null>");
    }
    return files;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(ComponentItem, FileConditionAndData)
{
    CKovraComponentItem blank;
    EXPECT_EQ(blank.GetFile(), nullptr);
    EXPECT_EQ(blank.GetCondition().GetCondition(), nullptr);
    EXPECT_EQ(blank.GetData(), 0);

    CKovraComponentItem rule("pump.dwg", "[Size] > 2");
    EXPECT_STREQ(rule.GetFile(), "pump.dwg");
    EXPECT_STREQ(rule.GetCondition().GetCondition(), "[Size] > 2");
    EXPECT_EQ(rule.GetCondition().GetParameterCount(), 1);
    rule.SetData(-4);
    EXPECT_EQ(rule.GetData(), -4);

    rule.SetFile("");
    EXPECT_EQ(rule.GetFile(), nullptr);
    // A real name goes back first; otherwise the file would already be absent and the null call
    // would show nothing.
    rule.SetFile("other.dwg");
    rule.SetFile(nullptr);
    EXPECT_EQ(rule.GetFile(), nullptr);
    // Clearing the text must also drop the parameter counted earlier, so the count goes from 1 to
    // 0.
    rule.SetCondition(nullptr);
    EXPECT_EQ(rule.GetCondition().GetCondition(), nullptr);
    EXPECT_EQ(rule.GetCondition().GetParameterCount(), 0);
}

TEST(Component, NameIsAbsentForNullOrEmpty)
{
    EXPECT_EQ(CKovraComponent().GetName(), nullptr);
    EXPECT_EQ(CKovraComponent("").GetName(), nullptr);
    CKovraComponent component("Pump");
    EXPECT_STREQ(component.GetName(), "Pump");
    component.SetName("");
    EXPECT_EQ(component.GetName(), nullptr);
}

TEST(Component, WithoutRulesNothingMatches)
{
    CKovraComponent component("Pump");
    // Starts at a value that no outcome uses, so the check proves the call wrote the status. The
    // outcomes tested here are 0 for a match, 1 for null values and 2 when no rule matches.
    int status = -1;
    EXPECT_EQ(component.GetFile("Size=1", &status), nullptr);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(component.GetCondition("", &status), nullptr);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(component.GetItemCount(), 0);
    EXPECT_EQ(component.GetParameterCount(), 0);
    EXPECT_EQ(component.GetItem(0), nullptr);
    EXPECT_EQ(component.GetParameter(0), nullptr);
    EXPECT_EQ(component.GetItemByResult(""), nullptr);
}

TEST(Component, NullValuesGiveStatusOne)
{
    CKovraComponent component;
    component.InsertItem("any.dwg", "", nullptr);  // would match any values text
    int status = -1;
    EXPECT_EQ(component.GetFile(nullptr, &status), nullptr);
    EXPECT_EQ(status, 1);
    // Reset because the call before left 1, which would hide a GetCondition that writes nothing.
    status = -1;
    EXPECT_EQ(component.GetCondition(nullptr, &status), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(component.GetFile(nullptr, nullptr), nullptr);
    EXPECT_EQ(component.GetItemByResult(nullptr), nullptr);
}

TEST(Component, FirstMatchingRuleWinsAndEmptyConditionIsTheDefault)
{
    struct Case {
        const char* values;
        const char* withDefault;
        const char* withoutDefault;  // null: status 2
    };
    const Case cases[] = {
        {"SIZE=20", "a.dwg", "a.dwg"},
        {"SIZE=5", "b.dwg", nullptr},
        {"TYPE=\"Gate\"", "b.dwg", nullptr},  // SIZE missing: the first rule cannot tell and is passed over
        {"", "b.dwg", nullptr},
    };
    CKovraComponent component;
    CKovraComponentItem* first = component.InsertItem("a.dwg", "[SIZE] > 10", nullptr);
    // The same cases run before and after the default rule exists. With SIZE=5, 5 > 10 is false,
    // so the first pass ends with status 2 and the second falls through to b.dwg.
    for (const Case& c : cases) {
        int status = -1;
        const char* file = component.GetFile(c.values, &status);
        if (c.withoutDefault) {
            EXPECT_STREQ(file, c.withoutDefault) << c.values;
            EXPECT_EQ(status, 0) << c.values;
        } else {
            EXPECT_EQ(file, nullptr) << c.values;
            EXPECT_EQ(status, 2) << c.values;
        }
    }
    CKovraComponentItem* fallback = component.InsertItem("b.dwg", "", nullptr);
    for (const Case& c : cases) {
        int status = -1;
        EXPECT_STREQ(component.GetFile(c.values, &status), c.withDefault) << c.values;
        EXPECT_EQ(status, 0) << c.values;
        // The first letter of the expected file tells which rule pointer to expect, so the file
        // names must keep different initials.
        EXPECT_EQ(component.GetItemByResult(c.values), c.withDefault[0] == 'a' ? first : fallback) << c.values;
    }
    int status = -1;
    EXPECT_STREQ(component.GetCondition("SIZE=20", &status), "[SIZE] > 10");
    EXPECT_EQ(status, 0);
    // An empty condition comes back as an empty text, not as null, so the caller can tell it from
    // a rule that has no condition text.
    EXPECT_STREQ(component.GetCondition("SIZE=1", &status), "");
    EXPECT_EQ(status, 0);
}

// A null return alone does not mean that nothing matched: the picked rule may lack the text asked
// for. Only the status separates the two.
TEST(Component, MatchWithoutFileOrConditionTextGivesNullWithStatusZero)
{
    CKovraComponent component;
    component.InsertItem(nullptr, "[Size] == 1", nullptr);
    component.InsertItem("x.dwg", nullptr, nullptr);
    int status = -1;
    EXPECT_EQ(component.GetFile("Size=1", &status), nullptr);
    EXPECT_EQ(status, 0);
    status = -1;
    EXPECT_EQ(component.GetCondition("Size=2", &status), nullptr);  // the rule without condition text
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(component.GetFile("Size=2", &status), "x.dwg");
}

TEST(Component, AnyNonZeroResultMatches)
{
    CKovraComponent component;
    // Stands first so that it would win each pick if a constant 0 counted as a match.
    component.InsertItem("zero.dwg", "0", nullptr);
    component.InsertItem("negative.dwg", "[N]", nullptr);
    int status = -1;
    EXPECT_STREQ(component.GetFile("N=-3", &status), "negative.dwg");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(component.GetFile("N=0", &status), nullptr);
    EXPECT_EQ(status, 2);
    // The one nonzero value here that does not match: a bare parameter holding it is passed over
    // just as 0 is.
    EXPECT_EQ(component.GetFile("N=-9999999999", &status), nullptr);
    EXPECT_EQ(status, 2);
}

TEST(Component, InsertPositions)
{
    CKovraComponent component;
    CKovraComponentItem* b = component.InsertItem("b", "", nullptr);
    CKovraComponentItem* a = component.InsertItem("a", "", ITEM_FIRST);
    EXPECT_EQ(component.GetItem(0), a);
    // The list is a, b at this point, so d lands at the end. Inserting c after b next must push d
    // along, giving a, b, c, d.
    CKovraComponentItem* d = component.InsertItem("d", "", b);  // after the last one: appended
    component.InsertItem("c", "", b);
    EXPECT_EQ(Files(component), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(component.GetItem(3), d);
    EXPECT_EQ(component.GetItem(-1), nullptr);
    EXPECT_EQ(component.GetItem(component.GetItemCount()), nullptr);
}

TEST(Component, InsertAfterForeignRuleIsRefused)
{
    CKovraComponent component;
    component.InsertItem("a", "[A] == 1", nullptr);
    CKovraComponent other;
    CKovraComponentItem* foreign = other.InsertItem("x", "[X] == 1", nullptr);
    CKovraComponentItem loose("y", "[Y] == 1");
    // One rule belongs to another component and one to none. Either way the insert returns null
    // and must leave both the rules and the parameter names untouched.
    for (CKovraComponentItem* after : {foreign, &loose}) {
        EXPECT_EQ(component.InsertItem("z", "[Z] == 1", after), nullptr);
        EXPECT_EQ(Files(component), (Names{"a"}));
        EXPECT_EQ(Parameters(component), (Names{"A"}));
    }
    EXPECT_EQ(Files(other), (Names{"x"}));
}

TEST(Component, ParametersInOrderOfArrivalRebuiltInRuleOrderOnDelete)
{
    CKovraComponent component;
    component.InsertItem("b", "[B] == 1", nullptr);
    component.InsertItem("a", "[A] == 1", ITEM_FIRST);
    EXPECT_EQ(Parameters(component), (Names{"B", "A"}));
    // Only C is new; A is already listed and keeps its place.
    CKovraComponentItem* c = component.InsertItem("c", "[C] == 1 && [A] > 0", nullptr);
    EXPECT_EQ(Parameters(component), (Names{"B", "A", "C"}));
    // The rebuild walks the remaining rules in their order, a then b, so A now comes before B, and
    // C goes because no rule names it any more.
    component.DeleteItem(c);
    EXPECT_EQ(Parameters(component), (Names{"A", "B"}));
    EXPECT_FALSE(component.IsParameter("C"));
}

TEST(Component, ParameterNamesFoldCaseAndKeepTheFirstSpelling)
{
    CKovraComponent component;
    component.InsertItem("a", "[Size] > 1", nullptr);
    component.InsertItem("b", "[SIZE] < 9 && [Type] == \"Gate\"", nullptr);
    EXPECT_EQ(Parameters(component), (Names{"Size", "Type"}));
    EXPECT_TRUE(component.IsParameter("size"));
    EXPECT_TRUE(component.IsParameter("TYPE"));
    EXPECT_FALSE(component.IsParameter("Siz"));
    EXPECT_FALSE(component.IsParameter(nullptr));
    EXPECT_EQ(component.GetParameter(-1), nullptr);
    EXPECT_EQ(component.GetParameter(2), nullptr);
}

TEST(Component, ConditionChangedAfterInsertShowsOnlyAfterADeletion)
{
    CKovraComponent component;
    CKovraComponentItem* rule = component.InsertItem("a", "[A] == 1", nullptr);
    // Its empty condition brings no names, so deleting it can change the list only through the
    // rebuild.
    CKovraComponentItem* doomed = component.InsertItem("b", "", nullptr);
    rule->SetCondition("[Q] == 1");
    EXPECT_EQ(Parameters(component), (Names{"A"}));
    component.DeleteItem(doomed);
    EXPECT_EQ(Parameters(component), (Names{"Q"}));
}

// The names are taken in when the list is first read; a condition replaced before that
// still counts with the names it arrived with, whichever way it was replaced.
TEST(Component, ConditionsReplacedBeforeTheListIsReadCountAsTheyArrived)
{
    CKovraComponent component;
    CKovraComponentItem* b = component.InsertItem("b", "[B] == 1", nullptr);
    CKovraComponentItem* a = component.InsertItem("a", "[A] == 1", ITEM_FIRST);
    component.InsertItem("c", "[C] == 1", nullptr);
    // Rule a is changed twice, through its condition and then through the rule, and b once. The
    // list must still give B, A, C, the names in order of insertion.
    a->GetCondition().SetCondition("[Q] == 1");
    b->SetCondition("[R] == 1");
    a->SetCondition("[S] == 1");
    EXPECT_TRUE(component.IsParameter("b"));
    EXPECT_FALSE(component.IsParameter("S"));
    EXPECT_EQ(Parameters(component), (Names{"B", "A", "C"}));
    // Picking goes by the current text, unlike the name list: a now tests S, though S is not
    // listed.
    EXPECT_STREQ(component.GetFile("S=1", nullptr), "a");

    // A deletion while rules still wait rebuilds the list in rule order; the rules left
    // may be changed and deleted afterwards.
    CKovraComponent waiting;
    CKovraComponentItem* x = waiting.InsertItem("x", "[X] == 1", nullptr);
    CKovraComponentItem* y = waiting.InsertItem("y", "[Y] == 1", ITEM_FIRST);
    // The rebuild takes Y from the rule left, so the change to Z that follows no longer shows.
    waiting.DeleteItem(x);
    y->SetCondition("[Z] == 1");
    EXPECT_EQ(Parameters(waiting), (Names{"Y"}));
    waiting.InsertItem("w", "[W] == 1", nullptr);
    // W has not been read yet; clearing must drop waiting names too, or it would turn up in the
    // count.
    waiting.DeleteAllItems();
    EXPECT_EQ(waiting.GetParameterCount(), 0);
}

TEST(Component, DeleteItemByRuleIgnoresNullAndForeignRules)
{
    CKovraComponent component;
    CKovraComponentItem* a = component.InsertItem("a", "[A] == 1", nullptr);
    component.InsertItem("b", "[B] == 1", nullptr);
    CKovraComponent other;
    CKovraComponentItem* foreign = other.InsertItem("x", "", nullptr);
    // DeleteItem takes either a rule or a values text, so a bare nullptr would be ambiguous; the
    // cast picks the overload.
    component.DeleteItem(static_cast<CKovraComponentItem*>(nullptr));
    component.DeleteItem(foreign);
    EXPECT_EQ(Files(component), (Names{"a", "b"}));
    EXPECT_EQ(other.GetItemCount(), 1);
    component.DeleteItem(a);
    EXPECT_EQ(Files(component), (Names{"b"}));
    EXPECT_EQ(Parameters(component), (Names{"B"}));
}

TEST(Component, DeleteItemByValuesDeletesTheFirstMatchOnly)
{
    CKovraComponent component;
    component.InsertItem("small", "[Size] < 5", nullptr);
    component.InsertItem("tiny", "[Size] < 2", nullptr);
    component.InsertItem("any", "", nullptr);
    // Size=1 satisfies all three rules, yet one call removes only the first. The same text then
    // removes tiny, the next in order.
    component.DeleteItem("Size=1");
    EXPECT_EQ(Files(component), (Names{"tiny", "any"}));
    component.DeleteItem(static_cast<const char*>(nullptr));
    component.DeleteItem("Size=1");
    EXPECT_EQ(Files(component), (Names{"any"}));
    component.DeleteItem("");  // the empty condition matches the empty values text too
    EXPECT_EQ(component.GetItemCount(), 0);
}

TEST(Component, DeleteItemByValuesTakesALeadingDefaultRule)
{
    CKovraComponent component;
    component.InsertItem("small", "[Size] < 5", nullptr);
    // Placed ahead of small, the default is the first match for Size=1, so it is deleted although
    // small matches as well.
    component.InsertItem("any", "", ITEM_FIRST);
    component.DeleteItem("Size=1");
    EXPECT_EQ(Files(component), (Names{"small"}));
    component.DeleteItem("Size=9");  // no rule matches
    EXPECT_EQ(Files(component), (Names{"small"}));
}

TEST(Component, DeleteAllItemsEmptiesRulesAndParameters)
{
    CKovraComponent component;
    component.InsertItem("a", "[A] == 1", nullptr);
    component.InsertItem("b", "[B] == 1", nullptr);
    component.DeleteAllItems();
    EXPECT_EQ(component.GetItemCount(), 0);
    EXPECT_EQ(component.GetParameterCount(), 0);
    // The component stays usable after clearing, and its name list starts again from C alone.
    component.InsertItem("c", "[C] == 1", nullptr);
    EXPECT_EQ(Parameters(component), (Names{"C"}));
}

// The lookup compares the condition text itself, so spaces count: "A==1" finds tight and not
// spaced. A null and an empty text are treated alike, and both find the first rule whose text is
// either absent or empty.
TEST(Component, GetItemByConditionComparesTextFoldingCase)
{
    CKovraComponent component;
    CKovraComponentItem* spaced = component.InsertItem("spaced", "A == 1", nullptr);
    CKovraComponentItem* absent = component.InsertItem("absent", nullptr, nullptr);
    CKovraComponentItem* tight = component.InsertItem("tight", "a==1", nullptr);
    CKovraComponentItem* empty = component.InsertItem("empty", "", nullptr);
    struct Case {
        const char* text;
        CKovraComponentItem* expected;
    };
    const Case cases[] = {
        {"A==1", tight},  // rules without text before it do not stop the search
        {"a == 1", spaced},
        {"A == 1 ", nullptr},  // textual: no trimming
        {"", absent},
        {nullptr, absent},
        {"B==1", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(component.GetItemByCondition(c.text), c.expected) << (c.text ? c.text : "<null>");
    }
    // With absent gone, the null text finds the rule whose text is empty, which shows that absent
    // won before only by standing earlier.
    component.DeleteItem(absent);
    EXPECT_EQ(component.GetItemByCondition(nullptr), empty);
}
