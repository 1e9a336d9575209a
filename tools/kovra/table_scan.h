#ifndef KOVRA_TOOL_TABLE_SCAN_H
#define KOVRA_TOOL_TABLE_SCAN_H

// Follows a table file's lines through the reader's states (looking for TABLE, for
// BEGIN, reading a body) to learn where each table and row stands in the file, and
// to find the lines whose content the reader passes over.

#include <cstddef>
#include <string>
#include <vector>

#include "findings.h"
#include "source_lines.h"

namespace kovra_tool {

// Where a field's text (trimmed, without its quotes) stands in its line.
struct FieldPlace {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct RowPlace {
    int line = 0;
    std::size_t column = 0;  // where the row text starts
    std::vector<FieldPlace> fields;
};

struct TablePlace {
    std::string name;
    int line = 0;
    std::size_t column = 0;  // where the TABLE line starts
    std::vector<RowPlace> rows;
};

struct TableScan {
    std::vector<TablePlace> tables;
    // Content the reader passes over (every finding here is lost on reading).
    std::vector<Finding> findings;
    // Comment lines: read as nothing, so a rewrite would drop them.
    std::vector<Finding> comments;

    // The table of that name, A-Z folded; null when none.
    const TablePlace* Find(const std::string& name) const;
};

TableScan ScanTables(const SourceFile& source);

}  // namespace kovra_tool

#endif
