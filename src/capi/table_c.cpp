// Tables: the caller's own, or borrowed from the table file that holds them.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

extern "C" {

// HandleOf may throw after the table has been built, so the unique_ptr keeps it until the handle
// exists. The name is passed to the constructor without a null check here.
kovra_result KOVRA_CALL kovra_table_new(const char* name, kovra_table** table)
{
    return Run(__func__, [&] {
        if (!table) {
            return NullArgument("table");
        }
        auto created = std::make_unique<CzoTable>(name);
        *table = HandleOf<kovra_table>(Kind::Table, created.get());
        created.release();
        return Succeed();
    });
}

// Works on tables that have no owner: those from kovra_table_new and those taken out of a file by
// kovra_table_file_remove_table.
kovra_result KOVRA_CALL kovra_table_destroy(kovra_table* table)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        // A table made by kovra_table_new can also be refused here, once
        // kovra_table_file_adopt_table has given it to a file. Deleting it then would leave the
        // file with a dangling pointer.
        if (OwnerOf(Raw(table)) != kNoHandle) {
            return Fail(KOVRA_ERROR_STATE, "the table belongs to a table file, which destroys it");
        }
        // Must precede the delete, or a new table at the same address would be given this old
        // handle.
        Forget(Kind::Table, object);
        delete object;
        return Succeed();
    });
}

// The result is the table's own pointer from GetName, not a copy for the caller to free.
kovra_result KOVRA_CALL kovra_table_name(const kovra_table* table, const char** name)
{
    return Run(__func__, [&] {
        const CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!name) {
            return NullArgument("name");
        }
        *name = object->GetName();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_set_name(kovra_table* table, const char* name)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        object->SetName(name);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_row_count(const kovra_table* table, int* count)
{
    return Run(__func__, [&] {
        const CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetRowCount();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_col_count(const kovra_table* table, int* count)
{
    return Run(__func__, [&] {
        const CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetColCount();
        return Succeed();
    });
}

// Row and column go to GetField as given, without the lower bound that kovra_table_set_field
// applies, so what an outside position yields is up to GetField.
kovra_result KOVRA_CALL kovra_table_field(const kovra_table* table, int row, int col, const char** text)
{
    return Run(__func__, [&] {
        const CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!text) {
            return NullArgument("text");
        }
        *text = object->GetField(row, col);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_set_field(kovra_table* table, int row, int col, const char* text)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        // Only the lower bound is checked: row 0 or column 0 is refused, while a position past the
        // present size goes on to SetField.
        if (row < 1 || col < 1) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "row %d, column %d: rows and columns count from 1", row, col);
        }
        object->SetField(row, col, text);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_add_row(kovra_table* table, const char* row_text)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!row_text) {
            return NullArgument("row_text");
        }
        object->AddRow(row_text);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_add_rows(kovra_table* table, int count)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        // Zero is refused like a negative count, so a call that would add nothing is an error and
        // not a silent success.
        if (count < 1) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "count %d: at least one row", count);
        }
        object->AddRows(count);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_delete_row(kovra_table* table, int row)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        // Rows count from 1 up to and including the row count. With three rows, 1 to 3 pass and 4
        // is refused; an empty table has no valid row.
        if (row < 1 || row > object->GetRowCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no row %d", row);
        }
        object->DeleteRow(row);
        return Succeed();
    });
}

// Acts on the table object without destroying it. Its handle and its owner stay as they are, so
// this is allowed for a borrowed table too.
kovra_result KOVRA_CALL kovra_table_clear(kovra_table* table)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        object->DeleteTable();
        return Succeed();
    });
}

// Unlike the other text getters here, this one gives the caller a buffer of its own. *text is
// written only after the copy is complete, so on failure it keeps its former value.
kovra_result KOVRA_CALL kovra_table_row_text(const kovra_table* table, int row, char** text)
{
    return Run(__func__, [&] {
        const CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        if (!text) {
            return NullArgument("text");
        }
        // The C++ call hands out a new[] buffer; the caller gets a malloc copy that kovra_free frees.
        if (row < 1 || row > object->GetRowCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no row %d", row);
        }
        // The array form of unique_ptr matters, since the buffer has to be freed with delete[]. It
        // does so on each way out, the failed malloc included.
        const std::unique_ptr<char[]> joined(object->GetRowData(row));
        if (!joined) {
            return OutOfMemory();
        }
        // The extra byte is for the terminating zero, which memcpy then copies along: "ab" takes 3
        // bytes.
        const std::size_t size = std::strlen(joined.get()) + 1;
        char* copy = static_cast<char*>(std::malloc(size));
        if (!copy) {
            return OutOfMemory();
        }
        std::memcpy(copy, joined.get(), size);
        *text = copy;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_sort(kovra_table* table, int flags, int col)
{
    return Run(__func__, [&] {
        CzoTable* object = FindTable(table);
        if (!object) {
            return BadHandle("table");
        }
        // Passes if at least one of the two bits is set. Both together and further bits also get
        // through, and Sort receives the flags whole, along with an unchecked column.
        if (!(flags & (KOVRA_SORT_TEXT | KOVRA_SORT_NUMBER))) {
            return Fail(KOVRA_ERROR_ARGUMENT, "flags name neither KOVRA_SORT_TEXT nor KOVRA_SORT_NUMBER");
        }
        object->Sort(flags, col);
        return Succeed();
    });
}

}
