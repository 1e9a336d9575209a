/*
 * Checks table files from the outside: files are written as raw bytes, opened, changed and saved
 * through CzoTableFile, and the result is compared as tables with ExpectTables or as exact bytes
 * with ReadBytes. The tests cover the text format, the entry points that work on text in memory,
 * opening, sharing, saving and creating, and the list of tables with its ownership rules. They
 * write their files under relative names, so they need a working folder they can write to.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kovra/zo.h"
#include "support/file_bytes.h"
#include "tables/table_file_access.h"
#include "tables/table_test_util.h"

namespace kovra::test {
namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

using Rows = std::vector<std::vector<std::string>>;

// A golden file that cannot be read comes back empty and shows up as a mismatch.
std::string Golden(const char* name) { return ReadBytes(std::string(KOVRA_TEST_DATA_DIR) + "/" + name); }

struct ExpectedTable {
    const char* name;
    Rows rows;
};

// Compares in list order. An ASSERT here leaves only this helper, and the calling test goes on;
// the count comes first so that the indexes below are in range.
void ExpectTables(const CzoTableFile& file, const std::vector<ExpectedTable>& expected)
{
    ASSERT_EQ(file.GetTableCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CzoTable* table = file.GetTable(static_cast<int>(i));
        ASSERT_NE(table, nullptr);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table->GetName(), expected[i].name);
        EXPECT_EQ(AllRows(*table), expected[i].rows);
    }
}

const std::vector<ExpectedTable> kPumps = {
    {"Pumps", {{"P-101", "Centrifugal", "10, 12"}, {"P-102", "Gear"}, {"P-103"}}},
    {"Valves", {{"V-1", "Gate"}}},
};

TEST(TableFileFormat, ReadsAndSavesTheWorkedExample)
{
    WriteBytes("pumps.tbl", Golden("pumps.tbl"));
    CzoTableFile file;
    // Open takes the exclusive flag second and the read-only flag third: this opens for writing
    // and shuts out other writers.
    ASSERT_TRUE(file.Open("pumps.tbl", true, false));
    ExpectTables(file, kPumps);
    ASSERT_TRUE(file.Save());
    file.Close(false);
    EXPECT_EQ(ReadBytes("pumps.tbl"), Golden("pumps_saved.tbl"));
}

// The entry points for the tool: reading bytes in memory, the text a save writes, and
// replacing a held file with a composed text.
TEST(TableFileAccess, ReadsRendersAndReplacesAsOpenAndSaveDo)
{
    const std::string bytes = Golden("pumps.tbl");
    CzoTableFile inMemory;
    kovra::detail::TableFileAccess::ReadText(inMemory, bytes);
    ExpectTables(inMemory, kPumps);

    std::string text;
    ASSERT_TRUE(kovra::detail::TableFileAccess::RenderText(inMemory, text));
    // The rendered text ends its lines with LF while a save writes CR LF, so each LF is widened
    // before the comparison with the saved golden file.
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(crlf, Golden("pumps_saved.tbl"));

    WriteBytes("replaced.tbl", bytes);
    CzoTableFile readOnly;
    ASSERT_TRUE(readOnly.Open("replaced.tbl", false, true));
    EXPECT_FALSE(kovra::detail::TableFileAccess::ReplaceText(readOnly, "TABLE X\nBEGIN\nEND\n\n"));
    EXPECT_STREQ(readOnly.GetLastErrorText(), "the file is open for reading only");
    readOnly.Close(false);
    CzoTableFile held;
    ASSERT_TRUE(held.Open("replaced.tbl", true, false));
    // Without the third argument ReplaceText turns LF into CR LF, as a save does.
    ASSERT_TRUE(kovra::detail::TableFileAccess::ReplaceText(held, "// kept\nTABLE X\nBEGIN\nEND\n\n"));
    EXPECT_EQ(ReadBytes("replaced.tbl"), "// kept\r\nTABLE X\r\nBEGIN\r\nEND\r\n\r\n");
    // Exact bytes keep LF line ends and a carriage return of the caller's own.
    ASSERT_TRUE(kovra::detail::TableFileAccess::ReplaceText(held, "TABLE X\nBEGIN\n\ta\r\nEND\n", true));
    held.Close(false);
    EXPECT_EQ(ReadBytes("replaced.tbl"), "TABLE X\nBEGIN\n\ta\r\nEND\n");

    // A list the format cannot carry is refused alike.
    CzoTableFile refused;
    // A row is one line of the file, so a line feed inside a field would split the row when read
    // back.
    refused.AddTableTail("T")->SetField(1, 1, "a\nb");
    EXPECT_FALSE(kovra::detail::TableFileAccess::RenderText(refused, text));
    EXPECT_STRNE(refused.GetLastErrorText(), "");
}

TEST(TableFileFormat, ReaderEdgeCases)
{
    WriteBytes("edge.tbl", Golden("edge_cases.tbl"));
    CzoTableFile file;
    ASSERT_TRUE(file.Open("edge.tbl", false, false));
    ExpectTables(file, {
                           {"lower", {{"a", "b"}, {}, {}}},
                           {"X", {{"x1"}}},
                           {"  Spaced  ", {{"s1", "q, r"}}},
                           {"Inner", {{"i1"}}},
                           {"Unended", {{"u1"}, {"u2"}}},
                       });
    // The name includes its blanks and the lookup does not trim them; LOWER below finds lower
    // because case is folded.
    EXPECT_EQ(file.GetTable("Spaced"), nullptr);
    EXPECT_EQ(file.GetTable("Skipped"), nullptr);
    EXPECT_EQ(file.GetTable("LOWER"), file.GetTable(0));
    ASSERT_TRUE(file.Save());
    file.Close(false);
    EXPECT_EQ(ReadBytes("edge.tbl"), Golden("edge_cases_saved.tbl"));
}

TEST(TableFileFormat, SmallFilesAndLongLines)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<ExpectedTable> tables;
    };
    const std::string elements = [] {
        std::string line;
        while (line.size() < 1200) {
            line += "abcd,";
        }
        return line.substr(0, 1200);
    }();
    // The first 999 characters end just before the 200th comma.
    const std::vector<std::string> head(200, "abcd");
    // The 1200 characters are 240 elements, each with its comma. The second piece begins at the
    // 200th comma and so with an empty field, then come the other 40 elements; the comma at the
    // very end adds no field.
    std::vector<std::string> tail = {""};
    tail.insert(tail.end(), 40, "abcd");
    // A table cut short before BEGIN or END is still kept. The line end behind exactly 999
    // characters is read as a piece of its own and gives an empty row.
    const Case cases[] = {
        {"ends after TABLE", "TABLE Lonely\r\n", {{"Lonely", {}}}},
        {"ends inside a body", "TABLE T\r\nBEGIN\r\n\ta\r\n", {{"T", {{"a"}}}}},
        {"LF line ends", "TABLE T\nBEGIN\n\ta, b\nEND\n", {{"T", {{"a", "b"}}}}},
        {"1200-character line", "TABLE T\r\nBEGIN\r\n" + elements + "\r\nEND\r\n", {{"T", {head, tail}}}},
        {"999 characters then an empty row", "TABLE T\r\nBEGIN\r\n" + std::string(999, 'w') + "\r\nEND\r\n",
         {{"T", {{std::string(999, 'w')}, {}}}}},
        {"Ctrl-Z ends the file", "TABLE T\r\nBEGIN\r\n\ta\r\n\x1A\tb\r\nEND\r\n", {{"T", {{"a"}}}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("small.tbl", c.bytes);
        // Declared inside the loop, so its hold on small.tbl ends before the next round writes the
        // file.
        CzoTableFile file;
        ASSERT_TRUE(file.Open("small.tbl", true, true));
        ExpectTables(file, c.tables);
    }
}

TEST(TableFileFormat, SaveWritesNamedTablesOnly)
{
    CzoTableFile file;
    ASSERT_TRUE(file.Create("written.tbl"));
    EXPECT_TRUE(file.Save());
    EXPECT_EQ(ReadBytes("written.tbl"), "");

    file.AddTableTail("Empty");
    file.AddTableTail("");  // a table without a name is kept but never written
    CzoTable* rows = file.AddTableTail("Rows");
    // AddRow splits its text into the fields a and b, c. AddRows(1) appends an empty row 2, and
    // SetField on row 3 makes that row. The null field is written as nothing before its comma and
    // reads back as an empty text, while row 2 reads back with no fields.
    rows->AddRow("a, \"b, c\"");
    rows->AddRows(1);
    rows->SetField(3, 1, nullptr);
    rows->SetField(3, 2, "z");
    EXPECT_EQ(file.GetTableCount(), 3);
    EXPECT_TRUE(file.Save());
    EXPECT_EQ(ReadBytes("written.tbl"),
              "TABLE Empty\r\nBEGIN\r\nEND\r\n\r\n"
              "TABLE Rows\r\nBEGIN\r\n\ta, \"b, c\"\r\n\t\r\n\t, z\r\nEND\r\n\r\n");
    file.Close(false);

    CzoTableFile back;
    ASSERT_TRUE(back.Open("written.tbl", true, true));
    ExpectTables(back, {{"Empty", {}}, {"Rows", {{"a", "b, c"}, {}, {"", "z"}}}});
}

TEST(TableFileOpen, RefusalsLeaveTheObjectAsItWas)
{
    std::remove("absent.tbl");
    CzoTableFile file;
    file.AddTableTail("Mine");
    EXPECT_FALSE(file.Open(nullptr, true, true));
    EXPECT_FALSE(file.Open("absent.tbl", true, true));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetTableCount(), 1);

    // Open appends behind what is there; a second Open on an open object is refused.
    WriteBytes("one.tbl", "TABLE One\r\nBEGIN\r\n\t1\r\nEND\r\n");
    WriteBytes("two.tbl", "TABLE Two\r\nBEGIN\r\n\t2\r\nEND\r\n");
    ASSERT_TRUE(file.Open("one.tbl", false, true));
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_FALSE(file.IsExclusive());
    // The refused call asks for the opposite flags, so unchanged answers show that it set neither.
    EXPECT_FALSE(file.Open("two.tbl", true, false));
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_FALSE(file.IsExclusive());
    ExpectTables(file, {{"Mine", {}}, {"One", {{"1"}}}});

    // Close puts the flags back to those of an object without a file, exclusive and not read-only,
    // and destroys the tables, Mine among them.
    file.Close(false);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.IsExclusive());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.GetTableCount(), 0);
}

TEST(TableFileOpen, ShareFlagsBetweenTwoObjects)
{
    WriteBytes("shared.tbl", "TABLE S\r\nBEGIN\r\n\tkept\r\nEND\r\n\r\n");
    const std::string original = ReadBytes("shared.tbl");
    {
        // An exclusive holder denies writers but not readers, even when it only reads itself. Each
        // block ends its objects before the next one opens the file.
        CzoTableFile holder;
        ASSERT_TRUE(holder.Open("shared.tbl", true, true));
        CzoTableFile other;
        EXPECT_TRUE(other.Open("shared.tbl", false, true));  // reading is allowed
        other.Close(false);
        EXPECT_FALSE(other.Open("shared.tbl", false, false));  // writing is not
        // Create empties a file it can take, so the bytes are compared afterwards to show that the
        // refusal left them alone.
        EXPECT_FALSE(other.Create("shared.tbl"));
        EXPECT_FALSE(other.IsOpen());
        EXPECT_EQ(ReadBytes("shared.tbl"), original);
    }
    {
        CzoTableFile writer;
        ASSERT_TRUE(writer.Open("shared.tbl", false, false));
        CzoTableFile other;
        EXPECT_TRUE(other.Open("shared.tbl", false, false));
        other.Close(false);
        EXPECT_FALSE(other.Open("shared.tbl", true, true));  // cannot deny a writer
    }
    {
        CzoTableFile creator;
        ASSERT_TRUE(creator.Create("shared.tbl"));
        EXPECT_EQ(ReadBytes("shared.tbl"), "");
        CzoTableFile other;
        EXPECT_FALSE(other.Open("shared.tbl", false, false));
        EXPECT_TRUE(other.Open("shared.tbl", false, true));
    }
}

TEST(TableFileSave, ReadOnlyOpenKeepsTheFile)
{
    // The line ends are LF and a save would write CR LF, so equal bytes at the end show that the
    // file was not rewritten.
    WriteBytes("ro.tbl", "TABLE R\nBEGIN\n\tr\nEND\n");
    CzoTableFile file;
    ASSERT_TRUE(file.Open("ro.tbl", true, true));
    file.AddTableTail("Added");
    EXPECT_FALSE(file.Save());
    EXPECT_STREQ(file.GetLastErrorText(), "the file is open for reading only");
    // A close whose save is refused keeps the object as it was, for the host to see.
    file.Close(true);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetTableCount(), 2);
    EXPECT_STREQ(file.GetLastErrorText(), "the file is open for reading only");
    file.Close(false);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetTableCount(), 0);
    EXPECT_EQ(ReadBytes("ro.tbl"), "TABLE R\nBEGIN\n\tr\nEND\n");

    CzoTableFile closed;
    EXPECT_FALSE(closed.Save());
}

TEST(TableFileCreate, KeepsTablesOfAClosedObjectAndDropsThoseOfAnOpenOne)
{
    CzoTableFile file;
    file.AddTableTail("Early")->AddRow("e");
    ASSERT_TRUE(file.Create("create.tbl"));
    EXPECT_TRUE(file.IsExclusive());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.GetTableCount(), 1);
    file.Close(true);
    EXPECT_EQ(ReadBytes("create.tbl"), "TABLE Early\r\nBEGIN\r\n\te\r\nEND\r\n\r\n");

    ASSERT_TRUE(file.Open("create.tbl", false, false));
    EXPECT_EQ(file.GetTableCount(), 1);
    ASSERT_TRUE(file.Create("create2.tbl"));  // closes without saving first
    // The list is empty, yet create.tbl still holds Early: dropping the tables did not reach the
    // first file.
    EXPECT_EQ(file.GetTableCount(), 0);
    EXPECT_EQ(ReadBytes("create.tbl"), "TABLE Early\r\nBEGIN\r\n\te\r\nEND\r\n\r\n");
    EXPECT_FALSE(file.Create(nullptr));

    // Close without a file still destroys the tables.
    CzoTableFile never;
    never.AddTableTail("Gone");
    never.Close(false);
    EXPECT_EQ(never.GetTableCount(), 0);
}

TEST(TableFileList, AddsLooksUpAndRemoves)
{
    CzoTableFile file;
    ASSERT_NE(file.AddTableTail("b"), nullptr);
    ASSERT_NE(file.AddTableFront("a"), nullptr);
    EXPECT_EQ(file.AddTableTail("B"), nullptr);
    // A bare nullptr would fit both the name and the table overload; the cast picks one.
    EXPECT_EQ(file.AddTableFront(static_cast<const char*>(nullptr)), nullptr);
    auto c = std::make_unique<CzoTable>("c");
    // The list takes ownership only of a table it accepts, so release comes after the success, and
    // a refused dup stays with its unique_ptr. From then on held merely points at a table the list
    // owns.
    ASSERT_TRUE(file.AddTableTail(c.get()));
    CzoTable* held = c.release();
    auto dup = std::make_unique<CzoTable>("A");
    EXPECT_FALSE(file.AddTableFront(dup.get()));
    EXPECT_FALSE(file.AddTableTail(static_cast<CzoTable*>(nullptr)));
    EXPECT_FALSE(file.AddTableTail(held));  // already in the list
    ASSERT_TRUE(file.AddTableFront(new CzoTable()));
    ASSERT_TRUE(file.AddTableFront(new CzoTable()));  // nameless tables pass the name test

    // The order is now nameless, nameless, a, b, c, at indexes 0 to 4.
    ASSERT_EQ(file.GetTableCount(), 5);
    EXPECT_EQ(file.GetTable(2), file.GetTable("A"));
    EXPECT_STREQ(file.GetTable(3)->GetName(), "b");
    EXPECT_EQ(file.GetTable(4), held);
    EXPECT_EQ(file.GetTable(-1), nullptr);
    EXPECT_EQ(file.GetTable(5), nullptr);
    EXPECT_EQ(file.GetTable(static_cast<const char*>(nullptr)), nullptr);
    // An empty name finds nothing, though two nameless tables are in the list.
    EXPECT_EQ(file.GetTable(""), nullptr);
    EXPECT_EQ(file.GetTable("d"), nullptr);

    // Renaming a table in the list is seen by the lookups.
    file.GetTable("b")->SetName("Renamed");
    EXPECT_EQ(file.GetTable("b"), nullptr);
    EXPECT_EQ(file.GetTable("renamed"), file.GetTable(3));
    EXPECT_NE(file.AddTableTail("b"), nullptr);
    EXPECT_EQ(file.AddTableTail("RENAMED"), nullptr);
    // A rename may make two names equal; the first in list order is found.
    held->SetName("a");
    EXPECT_EQ(file.GetTable("a"), file.GetTable(2));

    // RemoveTable hands the table to the caller, who must delete it, hence the unique_ptr. The
    // lookup then finds held, the other a.
    std::unique_ptr<CzoTable> removed(file.RemoveTable("A"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(file.GetTable("a"), held);
    EXPECT_EQ(file.RemoveTable("nothing"), nullptr);
    // Deletes held, so that pointer must not be used from here on. Six tables less the removed and
    // the deleted one leave 4; the unknown name changes nothing.
    file.DeleteTable("a");
    file.DeleteTable("nothing");
    EXPECT_EQ(file.GetTableCount(), 4);
    EXPECT_EQ(file.GetTable("a"), nullptr);

    // A removed table is the caller's: renaming it no longer touches the list, and the
    // list takes it back.
    removed->SetName("back");
    EXPECT_TRUE(file.AddTableTail(removed.get()));
    CzoTable* back = removed.release();
    EXPECT_EQ(file.GetTable("BACK"), back);
}

TEST(TableFileList, RemovedTableOutlivesTheFile)
{
    std::unique_ptr<CzoTable> kept;
    {
        CzoTableFile file;
        file.AddTableTail("keep")->AddRow("x, y");
        kept.reset(file.RemoveTable("KEEP"));
    }
    ASSERT_NE(kept, nullptr);
    // Renaming a listed table is seen by its file's lookups, so after removal this must not reach
    // back into the destroyed object.
    kept->SetName("renamed after the file is gone");
    EXPECT_EQ(AllRows(*kept), (Rows{{"x", "y"}}));
}

TEST(TableFileFormat, SavedFilesReadBack)
{
    CzoTableFile file;
    ASSERT_TRUE(file.Create("round.tbl"));
    CzoTable* first = file.AddTableTail("First Table");
    for (int row = 1; row <= 50; ++row) {
        // Rows have 1 to 5 fields: row 4 has five, row 5 one. Even columns hold a comma, as in 3,
        // y, and must be quoted in the file to come back as one field.
        for (int col = 1; col <= row % 5 + 1; ++col) {
            first->SetField(row, col, (std::to_string(row) + (col % 2 ? " x" : ", y")).c_str());
        }
    }
    file.AddTableTail("Second")->AddRow("only");
    file.Close(true);

    CzoTableFile back;
    ASSERT_TRUE(back.Open("round.tbl", true, true));
    ASSERT_EQ(back.GetTableCount(), 2);
    const CzoTable* read = back.GetTable("first table");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetRowCount(), 50);
    for (int row = 1; row <= 50; ++row) {
        // Column 6 lies past the longest row, so absent fields are checked too; a null from
        // GetField counts as empty.
        for (int col = 1; col <= 6; ++col) {
            const std::string expected = col <= row % 5 + 1 ? std::to_string(row) + (col % 2 ? " x" : ", y") : "";
            const char* got = read->GetField(row, col);
            EXPECT_EQ(got ? got : "", expected) << row << "," << col;
        }
    }
    EXPECT_EQ(AllRows(*back.GetTable(1)), (Rows{{"only"}}));
}

}  // namespace
}  // namespace kovra::test
