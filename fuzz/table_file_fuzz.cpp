// The table file reader and writer: the input is a table file. Reads it, walks every
// table, sorts copies, saves them to a second file and checks that what a save wrote
// reads back no longer than it was.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "kovra/zo.h"

namespace {

using kovra::fuzz::Check;

std::vector<std::string> RowTexts(const CzoTable& table)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= table.GetRowCount(); ++row) {
        std::unique_ptr<char[]> text(table.GetRowData(row));
        Check(text != nullptr, "a row without row text");
        rows.emplace_back(text.get());
    }
    Check(table.GetRowData(0) == nullptr && table.GetRowData(table.GetRowCount() + 1) == nullptr,
          "row text for a row out of range");
    return rows;
}

void WalkFields(const CzoTable& table)
{
    const int cols = table.GetColCount();
    for (int row = 1; row <= table.GetRowCount(); ++row) {
        for (int col = 1; col <= cols + 1; ++col) {
            table.GetField(row, col);
        }
    }
}

// A copy of the table's rows through their row texts, as a caller would move them.
CzoTable* CopyOf(const CzoTable& table)
{
    auto* copy = new CzoTable(table.GetName());
    for (const std::string& row : RowTexts(table)) {
        copy->AddRow(row.c_str());
    }
    return copy;
}

void CheckSortKeepsRows(CzoTable& table, int flags, int col)
{
    std::vector<std::string> before = RowTexts(table);
    table.Sort(flags, col);
    std::vector<std::string> after = RowTexts(table);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    Check(before == after, "sorting changed the rows");
}

// Saves copies of every table of `source` into the file at path; the bytes written.
std::string SaveCopies(const CzoTableFile& source, const std::string& path, bool sort)
{
    CzoTableFile target;
    Check(target.Create(path.c_str()), "cannot create the scratch file");
    for (int i = 0; i < source.GetTableCount(); ++i) {
        CzoTable* copy = CopyOf(*source.GetTable(i));
        if (sort) {
            CheckSortKeepsRows(*copy, SORT_TEXT | SORT_ASCENDING, 1);
            CheckSortKeepsRows(*copy, SORT_NUMBER, 2);
        }
        if (!target.AddTableTail(copy)) {
            delete copy;
        }
    }
    Check(target.GetTableCount() == source.GetTableCount(), "a copied table was refused");
    Check(target.Save(), "saving an open file failed");
    target.Close(false);
    return kovra::fuzz::ReadBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = kovra::fuzz::ScratchPath("input");
    const std::string saved = kovra::fuzz::ScratchPath("saved");
    kovra::fuzz::WriteBytes(input, std::string(reinterpret_cast<const char*>(data), size));

    CzoTableFile file;
    Check(file.Open(input.c_str(), false, true), "cannot open the input");
    for (int i = 0; i < file.GetTableCount(); ++i) {
        const CzoTable* table = file.GetTable(i);
        Check(table != nullptr && table->GetName() != nullptr, "a table read without a name");
        Check(file.GetTable(table->GetName()) == table, "a table read that its name does not find");
        WalkFields(*table);
        RowTexts(*table);
    }
    Check(file.GetTable(file.GetTableCount()) == nullptr, "a table past the count");

    // Reading a save loses what the format cannot hold (white space and quotes at the ends
    // of names and fields, empty last fields, rows read as END or comments); each loss only
    // takes something away, so no further round trip makes the file longer.
    std::string previous = SaveCopies(file, saved, true);
    for (int round = 0; round < 2; ++round) {
        CzoTableFile reread;
        Check(reread.Open(saved.c_str(), false, true), "cannot open what was saved");
        const std::string next = SaveCopies(reread, input, false);
        Check(next.size() <= previous.size(), "a round trip made the file longer");
        Check(SaveCopies(reread, saved, false) == next, "two saves of one list differ");
        previous = next;
    }
    return 0;
}
