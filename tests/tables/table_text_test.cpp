// Saves that read back: content the format can carry is written so that it reads back
// as it was (up to the losses the format documents), and content it cannot carry is
// refused before the file is touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/zo.h"
#include "support/file_bytes.h"
#include "tables/table_test_util.h"

namespace kovra::test {
namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

using Rows = std::vector<std::vector<std::string>>;

// Expected bytes come from the test data directory, while the files the tests write have relative
// names and land in the working directory.
std::string Golden(const char* name) { return ReadBytes(std::string(KOVRA_TEST_DATA_DIR) + "/" + name); }

// Rows given as fields; nullptr stands for a field without text.
using FieldList = std::vector<const char*>;

// Sets the fields one by one because AddRow would split them at commas and trim them; this way
// blanks, quotes and null reach Save as given.
void SetRow(CzoTable& table, int row, const FieldList& fields)
{
    for (std::size_t col = 0; col < fields.size(); ++col) {
        table.SetField(row, static_cast<int>(col) + 1, fields[col]);
    }
}

TEST(SavedContent, QuotesWhatWouldReadAsAKeywordAndReadsItBack)
{
    struct Table {
        const char* name;
        std::vector<FieldList> rows;
        Rows readBack;
    };
    // A field that begins with END in any case, or with a comment mark, must be quoted, even
    // "Endcap.dwg"; "Tend" need not be. Quotes inside a field are fine as long as nothing forces
    // quoting, as in the [Type] condition. A field without text comes back as an empty one, since
    // the file has no way to tell them apart.
    const std::vector<Table> tables = {
        {"Rows",
         {{"Endcap.dwg", "[Type] == \"Cap\""},
          {"end"},
          {"//note", "x"},
          {"  END", "spaces"},
          {"end, with comma", "y"},
          {nullptr, "END"},
          {"Tend", "not a keyword"},
          {"next", "row"}},
         {{"Endcap.dwg", "[Type] == \"Cap\""},
          {"end"},
          {"//note", "x"},
          {"END", "spaces"},
          {"end, with comma", "y"},
          {"", "END"},
          {"Tend", "not a keyword"},
          {"next", "row"}}},
        // Would read back as nothing, and so vanish with its rows.
        {"   ", {{"blank", "name"}}, {{"blank", "name"}}},
        // White space at the ends is a documented loss, unless it makes two names one.
        {"A", {{"a1"}}, {{"a1"}}},
        {" a ", {{"a2"}}, {{"a2"}}},
        {" Lone ", {{"l1"}}, {{"l1"}}},
    };
    CzoTableFile file;
    for (const Table& t : tables) {
        CzoTable* table = file.AddTableTail(t.name);
        ASSERT_NE(table, nullptr) << t.name;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            SetRow(*table, static_cast<int>(r) + 1, t.rows[r]);
        }
    }
    ASSERT_TRUE(file.Create("quoted.tbl"));
    ASSERT_TRUE(file.Save()) << file.GetLastErrorText();
    // A successful save leaves an empty error text, not null.
    EXPECT_STREQ(file.GetLastErrorText(), "");
    file.Close(false);
    EXPECT_EQ(ReadBytes("quoted.tbl"), Golden("quoted_saved.tbl"));

    CzoTableFile reread;
    ASSERT_TRUE(reread.Open("quoted.tbl", false, true));
    // Only " Lone " loses its blanks. Trimmed, " a " would match the earlier "A", as names compare
    // without regard to case, so it keeps them, and so does the name made of blanks alone.
    const char* const namesRead[] = {"Rows", "   ", "A", " a ", "Lone"};
    // A table merged into another or lost on reading would make this count smaller.
    ASSERT_EQ(reread.GetTableCount(), static_cast<int>(tables.size()));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const CzoTable* table = reread.GetTable(static_cast<int>(i));
        EXPECT_STREQ(table->GetName(), namesRead[i]);
        EXPECT_EQ(AllRows(*table), tables[i].readBack) << namesRead[i];
    }
}

TEST(SavedContent, RefusesWhatTheFormatCannotCarryAndLeavesTheFileAlone)
{
    // In the case below, the tab, 996 characters, ", " and "yz" make 1 + 996 + 2 + 2 = 1001.
    const std::string longField(996, 'x');  // with the tab and ", y": 1000 characters
    struct Case {
        const char* tableName;
        FieldList fields;
        const char* reason;
    };
    // Several refusals come from quoting: a comma or a leading END forces quotes around the field,
    // and a double quote inside would then end it too early. Line breaks and Ctrl-Z are refused
    // because they would end the line or the file on reading. Each reason is the whole error text,
    // compared word for word.
    const Case cases[] = {
        {"T", {"a", "[Grade] == \"Carbon steel, killed\""},
         "table \"T\", row 2: field 2 holds both a comma and a double quote"},
        {"T", {"a", "line\nfeed"}, "table \"T\", row 2: field 2 holds a line feed"},
        {"T", {"carriage\rreturn"}, "table \"T\", row 2: field 1 holds a carriage return"},
        {"T", {"a", "b", "ctrl\x1Az"}, "table \"T\", row 2: field 3 holds a Ctrl-Z, which ends the file when read"},
        {"T", {"a", "  \"quoted\" == [X]"}, "table \"T\", row 2: field 2 begins with a double quote"},
        {"T", {"end\"cap"}, "table \"T\", row 2: field 1 would read as END or a comment unquoted and holds a double quote"},
        {"T", {longField.c_str(), "yz"},
         "table \"T\", row 2: the row makes a line of 1001 characters, over the line limit of 998"},
        {"\"Quoted", {"a"}, "table \"\"Quoted\": the name begins or ends with a double quote"},
        {"Two\nlines", {"a"}, "table \"Two\nlines\": the name holds a line feed"},
    };
    const std::string old = "TABLE Old\r\nBEGIN\r\n\tkept\r\nEND\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Written anew for each case, so a file changed in one case cannot make the next one fail.
        WriteBytes("refused.tbl", old);
        CzoTableFile file;
        ASSERT_TRUE(file.Open("refused.tbl", true, false));
        CzoTable* table = file.AddTableTail(c.tableName);
        ASSERT_NE(table, nullptr);
        // A row that can be saved comes first, so the reason must name row 2, and a save that
        // wrote rows as it checked them would show in the file.
        table->AddRow("first, row");
        SetRow(*table, 2, c.fields);
        EXPECT_FALSE(file.Save());
        EXPECT_STREQ(file.GetLastErrorText(), c.reason);
        file.Close(false);
        // Compared only after closing, so that a write made by Close would be noticed as well.
        EXPECT_EQ(ReadBytes("refused.tbl"), old);
    }
}

TEST(SavedContent, LineLimitAndRenamedTablesThatWouldReadAsOne)
{
    // A row line of 998 characters reads back whole; one more would be cut in two.
    CzoTableFile file;
    CzoTable* table = file.AddTableTail("Wide");
    // The leading tab counts towards the line: 1 + 997 = 998 just fits, and the 998 characters set
    // later make 999.
    table->SetField(1, 1, std::string(997, 'w').c_str());
    ASSERT_TRUE(file.Create("wide.tbl"));
    ASSERT_TRUE(file.Save()) << file.GetLastErrorText();
    table->SetField(1, 1, std::string(998, 'w').c_str());
    EXPECT_FALSE(file.Save());
    EXPECT_STREQ(file.GetLastErrorText(),
                 "table \"Wide\", row 1: the row makes a line of 999 characters, over the line limit of 998");
    file.Close(false);
    CzoTableFile reread;
    ASSERT_TRUE(reread.Open("wide.tbl", false, true));
    ASSERT_EQ(reread.GetTable(0)->GetRowCount(), 1);
    // The refused second save must leave the first one's file in place, so the 997 characters are
    // what reads back.
    EXPECT_EQ(std::string(reread.GetTable(0)->GetField(1, 1)), std::string(997, 'w'));

    // A table renamed to another's name would vanish on reading.
    CzoTableFile renamed;
    renamed.AddTableTail("First");
    // SetName accepts a name another table in the file already has, so the clash is found only by
    // Save, which compares without regard to case and blames the later table.
    renamed.AddTableTail("Second")->SetName("FIRST");
    ASSERT_TRUE(renamed.Create("renamed.tbl"));
    EXPECT_FALSE(renamed.Save());
    EXPECT_STREQ(renamed.GetLastErrorText(), "table \"FIRST\": the name reads back as the name of an earlier table");
}

}  // namespace
}  // namespace kovra::test
