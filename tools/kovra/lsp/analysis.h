#ifndef KOVRA_TOOL_LSP_ANALYSIS_H
#define KOVRA_TOOL_LSP_ANALYSIS_H

// A document read as the library reads it: its lines, its tables and rows and where
// they stand (the scan of `kovra check`), and the row field under a place.

#include <cstddef>
#include <string>

#include "document.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool::lsp {

struct Analysis {
    SourceFile source;
    TableScan scan;
    bool tree = false;  // a library tree file: it has a MASTER table

    explicit Analysis(const Document& document);
    // The bytes of a row's field (0-based), trimmed; "" when it has none.
    std::string Field(const RowPlace& row, std::size_t field) const;
    // The length in bytes of a 1-based line; 0 past the end.
    std::size_t LineLength(int line) const;
};

// What stands at a place of the file.
struct Place {
    const TablePlace* table = nullptr;  // null outside every table's rows
    const RowPlace* row = nullptr;
    int field = -1;                     // 0-based; -1 when between fields
    std::size_t inField = 0;            // the byte offset into the field's text
};

// The row and field at a 1-based line and byte column.
Place PlaceAt(const Analysis& analysis, int line, std::size_t column);

}  // namespace kovra_tool::lsp

#endif
