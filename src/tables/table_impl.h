#ifndef KOVRA_TABLES_TABLE_IMPL_H
#define KOVRA_TABLES_TABLE_IMPL_H

// The inside of a table, shared with the table file that owns it.

#include <string>
#include <vector>

#include "foundation/name_index.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"
#include "tables/row_reader.h"

namespace kovra::detail {

// A row's fields in column order. A null field is a field without text; fields made to
// fill a gap hold "".
using TableRow = std::vector<OwnedText>;

// Appends the row text of a row: fields joined by ", ", a field holding a comma in quotes.
void AppendRowText(const TableRow& row, std::string& out);

}  // namespace kovra::detail

struct CzoTable::Impl {
    kovra::detail::OwnedText name;
    std::vector<kovra::detail::TableRow> rows;
    // The index of the table file holding this table, told of renames; null in no file.
    kovra::detail::NameWatcher* watcher = nullptr;

    // Appends a row of the fields' texts.
    void AppendRow(const kovra::detail::RowField* fields, std::size_t count)
    {
        kovra::detail::TableRow& row = rows.emplace_back();
        row.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            row[i].Assign(fields[i].text.data(), fields[i].text.size());
        }
    }

    void NameChanged()
    {
        if (watcher) {
            watcher->Invalidate();
        }
    }
};

#endif
