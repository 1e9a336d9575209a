/*
 * Builds CzoTable objects, changes them through their public calls and compares what reads back:
 * how a row text splits, how fields join again, how far setting a field grows the table, and how
 * deleting, naming and sorting behave. Rows and columns count from 1, and reads outside the table
 * give null. Contents are mostly compared through RowFields, AllRows and RowData, which turn null
 * into a visible marker or drop it at a row's end. The split and sort checks run from case lists,
 * with a fresh table for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "kovra/zo.h"
#include "tables/table_test_util.h"

namespace kovra::test {
namespace {

using Fields = std::vector<std::string>;

// With appendsRow false the text must add no row at all, and fields is not looked at.
struct SplitCase {
    const char* rowText;
    bool appendsRow;
    Fields fields;
};

TEST(TableAddRow, SplitsRowTexts)
{
    // A comma at the end starts no field, so "a," gives one field, yet blanks alone give one empty
    // field and an empty text gives a row with none. An unclosed quote drops its element and what
    // follows; the row is lost only if that element was the first. Text between a closing quote
    // and the next comma is dropped. Blanks before an opening quote are skipped after a comma but
    // not at the start of the row, where the quote then counts as ordinary text.
    const SplitCase cases[] = {
        {"a,b,\"x, y\"", true, {"a", "b", "x, y"}},
        {"a,,b", true, {"a", "", "b"}},
        {"a, ,b", true, {"a", "", "b"}},
        {",a", true, {"", "a"}},
        {"a,", true, {"a"}},
        {"a,   ", true, {"a"}},
        {"", true, {}},
        {"   ", true, {""}},
        {"\"unclosed, a", false, {}},
        {"a, \"unclosed, b", true, {"a"}},
        {"\"ab\"cd, e", true, {"ab", "e"}},
        {"\"  padded  \", b", true, {"padded", "b"}},
        {" \"a,b\"", true, {"\"a", "b\""}},
        {"a,  \"b, c\"  ,d", true, {"a", "b, c", "d"}},
        {"  lead ,\ttrail\t", true, {"lead", "trail"}},
        {"\"\", x", true, {"", "x"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.rowText);
        CzoTable table;
        table.AddRow(c.rowText);
        ASSERT_EQ(table.GetRowCount(), c.appendsRow ? 1 : 0);
        if (c.appendsRow) {
            EXPECT_EQ(RowFields(table, 1), c.fields);
            // RowFields drops fields without text at the row's end, so only the column count would
            // show one added by mistake.
            EXPECT_EQ(table.GetColCount(), static_cast<int>(c.fields.size()));
        }
    }
}

TEST(TableAddRow, NullDoesNothingAndLongElementsStayWhole)
{
    CzoTable table;
    table.AddRow(nullptr);
    EXPECT_EQ(table.GetRowCount(), 0);

    // Longer than the 998 characters a saved line may hold: that limit applies on saving, not to
    // rows in memory.
    const std::string longElement(2000, 'q');
    table.AddRow(("a, " + longElement + ", \"" + longElement + "\"").c_str());
    EXPECT_EQ(RowFields(table, 1), (Fields{"a", longElement, longElement}));
}

TEST(TableGetRowData, JoinsFields)
{
    CzoTable table;
    table.SetField(1, 1, "a");
    table.SetField(1, 2, "");
    table.SetField(2, 1, "a");
    table.SetField(2, 2, nullptr);
    table.SetField(2, 3, "b");
    table.SetField(3, 1, "x, \"y\"");
    table.SetField(3, 2, "plain \"q\"");
    table.SetField(4, 1, nullptr);
    table.AddRows(1);

    EXPECT_EQ(RowData(table, 1), "a, ");
    EXPECT_EQ(RowData(table, 2), "a, , b");
    // A comma makes the field quoted, with its inner quotes left as they are; quotes without a
    // comma cause no quoting.
    EXPECT_EQ(RowData(table, 3), "\"x, \"y\"\", plain \"q\"");
    EXPECT_EQ(RowData(table, 4), "");
    // A row without fields joins to an empty text, while row numbers outside 1 to 5 give null,
    // shown as kNoText.
    EXPECT_EQ(RowData(table, 5), "");
    EXPECT_EQ(RowData(table, 0), kNoText);
    EXPECT_EQ(RowData(table, 6), kNoText);

    // Joined texts split again lose what the row text cannot carry.
    CzoTable again;
    for (int row = 1; row <= 3; ++row) {
        again.AddRow(RowData(table, row).c_str());
    }
    EXPECT_EQ(RowFields(again, 1), (Fields{"a"}));
    EXPECT_EQ(RowFields(again, 2), (Fields{"a", "", "b"}));
    // The quote before y closes the element, leaving "x, ", which is trimmed to "x,"; the rest up
    // to the next comma is dropped.
    EXPECT_EQ(RowFields(again, 3), (Fields{"x,", "plain \"q\""}));
}

TEST(TableSetField, GrowsOnlyWhatIsNeeded)
{
    CzoTable table;
    table.SetField(3, 2, "t");
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetColCount(), 2);
    // Rows 1 and 2 came into being without fields and read as null, but the skipped first field of
    // row 3 was given an empty text.
    EXPECT_EQ(table.GetField(1, 1), nullptr);
    EXPECT_STREQ(table.GetField(3, 1), "");
    EXPECT_STREQ(table.GetField(3, 2), "t");
    EXPECT_EQ(RowData(table, 1), "");

    table.SetField(1, 1, nullptr);
    EXPECT_EQ(table.GetField(1, 1), nullptr);
    EXPECT_EQ(RowData(table, 1), "");
    EXPECT_EQ(table.GetColCount(), 2);

    // The field's own text may be passed back in.
    table.SetField(3, 2, table.GetField(3, 2));
    EXPECT_STREQ(table.GetField(3, 2), "t");

    // Numbers below 1 are ignored on writing and read as null; the row count after the loop shows
    // that nothing grew.
    for (int bad : {0, -1}) {
        table.SetField(bad, 1, "x");
        table.SetField(1, bad, "x");
        EXPECT_EQ(table.GetField(bad, 1), nullptr);
        EXPECT_EQ(table.GetField(1, bad), nullptr);
    }
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetField(4, 1), nullptr);
    EXPECT_EQ(table.GetField(3, 3), nullptr);
}

TEST(TableRows, AddDeleteAndClear)
{
    CzoTable table("T");
    table.AddRows(0);
    table.AddRows(-3);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetColCount(), 0);
    table.AddRow("one");
    table.AddRow("two");
    table.AddRow("three");
    table.DeleteRow(0);
    table.DeleteRow(4);
    EXPECT_EQ(table.GetRowCount(), 3);
    table.DeleteRow(2);
    EXPECT_EQ(AllRows(table), (std::vector<Fields>{{"one"}, {"three"}}));

    table.DeleteTable();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetName(), nullptr);
    table.AddRow("usable");
    EXPECT_EQ(table.GetRowCount(), 1);
}

TEST(TableName, EmptyAndNullLeaveNoName)
{
    EXPECT_EQ(CzoTable().GetName(), nullptr);
    EXPECT_EQ(CzoTable("").GetName(), nullptr);
    EXPECT_EQ(CzoTable(nullptr).GetName(), nullptr);
    CzoTable table("first");
    EXPECT_STREQ(table.GetName(), "first");
    table.SetName("second");
    EXPECT_STREQ(table.GetName(), "second");
    table.SetName("");
    EXPECT_EQ(table.GetName(), nullptr);
}

struct SortCase {
    const char* what;
    int flags;
    int col;
    std::vector<const char*> column;  // one row each; null: the row has no such field
    std::vector<int> order;           // former row numbers after sorting
};

TEST(TableSort, OrdersRowsStably)
{
    // Numbers are read as atoi does: a missing field and "abc" both count as 0, so ascending gives
    // rows 3 and 4 (0), 2 (9), 1 (10). Descending still keeps 3 before 4, so it is not the
    // ascending order turned round. Text folds to lower case, which puts "_" (0x5F) before "a"
    // (0x61); folded to upper case it would come after "A". Without a text or number flag, or with
    // a column no row has, the rows stay as they were.
    const SortCase cases[] = {
        {"numbers ascending", SORT_NUMBER | SORT_ASCENDING, 2, {"10", "9", nullptr, "abc"}, {3, 4, 2, 1}},
        {"numbers descending keep ties in order", SORT_NUMBER, 2, {"10", "9", nullptr, "abc"}, {1, 2, 3, 4}},
        {"atoi prefixes and signs", SORT_NUMBER | SORT_ASCENDING, 2, {" 12x", "-3", "+4", "99999999999"}, {2, 3, 1, 4}},
        {"text folds A-Z", SORT_TEXT | SORT_ASCENDING, 2, {"banana", "Apple", "_under", "apple"}, {3, 2, 4, 1}},
        {"text descending keeps ties", SORT_TEXT, 2, {"apple", "b", "APPLE", "a"}, {2, 1, 3, 4}},
        {"prefix sorts first", SORT_TEXT | SORT_ASCENDING, 2, {"abc", "ab", "abcd", nullptr}, {4, 2, 1, 3}},
        {"bytes above 0x7F unsigned", SORT_TEXT | SORT_ASCENDING, 2, {"\xE9", "z", "Z"}, {2, 3, 1}},
        {"text wins over number", SORT_TEXT | SORT_NUMBER | SORT_ASCENDING, 2, {"10", "9", "100"}, {1, 3, 2}},
        {"no kind flag", SORT_ASCENDING, 2, {"b", "a"}, {1, 2}},
        {"flags 0", 0, 2, {"b", "a"}, {1, 2}},
        {"column nobody has", SORT_TEXT | SORT_ASCENDING, 7, {"b", "a"}, {1, 2}},
        {"column 0", SORT_NUMBER | SORT_ASCENDING, 0, {"2", "1"}, {1, 2}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        CzoTable table;
        for (std::size_t i = 0; i < c.column.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            // Column 1 carries the row's former number, so the order after sorting can be read
            // from it.
            table.SetField(row, 1, std::to_string(row).c_str());
            if (c.column[i]) {
                table.SetField(row, 2, c.column[i]);
            }
        }
        table.Sort(c.flags, c.col);
        std::vector<int> order;
        for (int row = 1; row <= table.GetRowCount(); ++row) {
            order.push_back(std::stoi(table.GetField(row, 1)));
        }
        EXPECT_EQ(order, c.order);
    }

    CzoTable empty;
    empty.Sort(SORT_TEXT | SORT_ASCENDING, 1);
    EXPECT_EQ(empty.GetRowCount(), 0);
}

TEST(TableSort, KeepsFieldsWithTheirRows)
{
    CzoTable table;
    table.AddRow("b, 2, two");
    table.AddRow("a, 1");
    table.AddRow("c");
    table.Sort(SORT_TEXT | SORT_ASCENDING, 1);
    EXPECT_EQ(AllRows(table), (std::vector<Fields>{{"a", "1"}, {"b", "2", "two"}, {"c"}}));
}

}  // namespace
}  // namespace kovra::test

TEST(TableSetField, RowsGrownAColumnAtATimeKeepTheColumnCount)
{
    // A wide row grown field by field (the way that once took quadratic time), with a
    // narrower row before it and one that outgrows it after.
    CzoTable table("Wide");
    table.AddRow("a, b, c");
    for (int col = 1; col <= 100000; ++col) {
        table.SetField(2, col, "x");
        ASSERT_EQ(table.GetColCount(), std::max(3, col));
    }
    table.SetField(3, 100001, "last");
    EXPECT_EQ(table.GetColCount(), 100001);
    EXPECT_STREQ(table.GetField(2, 100000), "x");
    EXPECT_STREQ(table.GetField(3, 1), "");
    // The widest row goes first, so the count must fall to that of the next widest, 100000, and
    // then to 3.
    table.DeleteRow(3);
    EXPECT_EQ(table.GetColCount(), 100000);
    table.DeleteRow(2);
    EXPECT_EQ(table.GetColCount(), 3);
}
