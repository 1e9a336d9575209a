// Tables: the caller's own, or borrowed from the table file that holds them.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

extern "C" {

// Reads and edits the fields and rows of a table, sorts it, and copies out a row as text. Tables
// of the caller's and tables borrowed from a file go through the same calls, and only
// kovra_table_destroy treats them differently. Rows and columns count from 1, and the calls that
// change a field or delete a row check this before they reach CzoTable. The text from
// kovra_table_row_text is the caller's and must be freed with kovra_free.
kovra_result KOVRA_CALL kovra_table_new(const char* name, kovra_table** table)
{
    return New(__func__, table, [&] { return std::make_unique<CzoTable>(name); });
}

kovra_result KOVRA_CALL kovra_table_destroy(kovra_table* table)
{
    // The text is for a table borrowed from a file: the file still holds the object and would
    // destroy it a second time. Such a table is deleted with kovra_table_file_delete_table.
    return Destroy(__func__, table, "the table belongs to a table file, which destroys it");
}

kovra_result KOVRA_CALL kovra_table_name(const kovra_table* table, const char** name)
{
    return Get(__func__, table, name, [](const CzoTable& t) { return t.GetName(); });
}

kovra_result KOVRA_CALL kovra_table_set_name(kovra_table* table, const char* name)
{
    return Call(__func__, table, [&](CzoTable& t) { t.SetName(name); });
}

kovra_result KOVRA_CALL kovra_table_row_count(const kovra_table* table, int* count)
{
    return Get(__func__, table, count, [](const CzoTable& t) { return t.GetRowCount(); });
}

kovra_result KOVRA_CALL kovra_table_col_count(const kovra_table* table, int* count)
{
    return Get(__func__, table, count, [](const CzoTable& t) { return t.GetColCount(); });
}

kovra_result KOVRA_CALL kovra_table_field(const kovra_table* table, int row, int col, const char** text)
{
    return Get(__func__, table, text, [&](const CzoTable& t) { return t.GetField(row, col); });
}

kovra_result KOVRA_CALL kovra_table_set_field(kovra_table* table, int row, int col, const char* text)
{
    return Call(__func__, table, [&](CzoTable& t) {
        // Only the lower end is checked. In a table of 3 rows, row 0 is refused here, while row 5
        // goes on to SetField.
        if (row < 1 || col < 1) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "row %d, column %d: rows and columns count from 1", row, col);
        }
        t.SetField(row, col, text);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_add_row(kovra_table* table, const char* row_text)
{
    return Call(__func__, table, [&](CzoTable& t) {
        if (!row_text) {
            return NullArgument("row_text");
        }
        t.AddRow(row_text);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_add_rows(kovra_table* table, int count)
{
    return Call(__func__, table, [&](CzoTable& t) {
        if (count < 1) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "count %d: at least one row", count);
        }
        t.AddRows(count);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_delete_row(kovra_table* table, int row)
{
    return Call(__func__, table, [&](CzoTable& t) {
        // Both ends are part of the range: with 3 rows, 1 to 3 pass. In an empty table even row 1
        // is refused, since 1 is above 0.
        if (row < 1 || row > t.GetRowCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no row %d", row);
        }
        t.DeleteRow(row);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_clear(kovra_table* table)
{
    // Only the contents go; the object lives on, so its handle is not forgotten and can be used to
    // fill the table again.
    return Call(__func__, table, [](CzoTable& t) { t.DeleteTable(); });
}

kovra_result KOVRA_CALL kovra_table_row_text(const kovra_table* table, int row, char** text)
{
    return Call(__func__, table, [&](const CzoTable& t) {
        if (!text) {
            return NullArgument("text");
        }
        // Checked before GetRowData is called, so that a null from it can be reported as out of
        // memory and not confused with a missing row.
        if (row < 1 || row > t.GetRowCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no row %d", row);
        }
        // The C++ call hands out a new[] buffer; the caller gets a malloc copy that kovra_free frees.
        const std::unique_ptr<char[]> joined(t.GetRowData(row));
        if (!joined) {
            return OutOfMemory();
        }
        // One more than the length, so that the copy takes the terminating zero along: a row text
        // of 5 characters needs 6 bytes.
        const std::size_t size = std::strlen(joined.get()) + 1;
        char* copy = static_cast<char*>(std::malloc(size));
        // Returning here still frees the joined text, because the unique_ptr holds it.
        if (!copy) {
            return OutOfMemory();
        }
        // The out-parameter is set only after this copy is complete, so on a failure the caller's
        // pointer keeps its old value.
        std::memcpy(copy, joined.get(), size);
        *text = copy;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_sort(kovra_table* table, int flags, int col)
{
    return Call(__func__, table, [&](CzoTable& t) {
        // One of the two bits is enough. Other bits, and the column, go on to Sort unchecked,
        // while flags of 0 are refused.
        if (!(flags & (KOVRA_SORT_TEXT | KOVRA_SORT_NUMBER))) {
            return Fail(KOVRA_ERROR_ARGUMENT, "flags name neither KOVRA_SORT_TEXT nor KOVRA_SORT_NUMBER");
        }
        t.Sort(flags, col);
        return Succeed();
    });
}

}
