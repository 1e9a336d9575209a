#ifndef KOVRA_TOOL_TABLE_SCAN_H
#define KOVRA_TOOL_TABLE_SCAN_H

// Reads a table file with the library's own line and row reader, to learn where each
// table and row stands in the file and to find the lines whose content the reader
// passes over.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "findings.h"
#include "source_lines.h"

namespace kovra_tool {

// Where a field's text (trimmed, without its quotes) stands in its line.
struct FieldPlace {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool quoted = false;
    std::size_t dropped = 0;  // where text after the closing quote starts; 0 when none
};

struct RowPlace {
    int line = 0;
    std::size_t column = 0;  // where the row text starts
    std::vector<FieldPlace> fields;
    bool absorbed = false;   // read into the table only because its END is missing
};

struct TablePlace {
    std::string name;
    int line = 0;
    std::size_t column = 0;  // where the TABLE line starts
    std::vector<RowPlace> rows;
    int beginLine = 0;       // its BEGIN line; 0 when none
    int endLine = 0;         // the line that ended it; 0 when none did
};

struct TableScan {
    std::vector<TablePlace> tables;
    // Content the reader passes over (every finding here is lost on reading).
    std::vector<Finding> findings;
    // Comment lines: read as nothing; fmt keeps them where they stand.
    std::vector<Finding> comments;
    // "// kovra: ignore NAME..." comments: the line they silence and the names.
    struct Ignore {
        int line = 0;
        std::vector<std::string> checks;
    };
    std::vector<Ignore> ignores;
    // Lines longer than the reader takes at once (999 characters), which it cuts.
    std::vector<int> cutLines;
    // Tables the file means to have but the reader does not create, with the reason.
    std::vector<std::pair<std::string, std::string>> lostTables;

    // The table of that name, A-Z folded; null when none.
    const TablePlace* Find(const std::string& name) const;
    // The position of each table by its folded name.
    std::map<std::string, std::size_t> byName;
};

// Reads the bytes of a file: its lines into source, its tables into the scan.
void ScanFile(const std::string& bytes, SourceFile& source, TableScan& scan);

// Drops the findings that an ignore comment silences, and those on rows read only
// because an END is missing or from the pieces of a cut line (the missing END or the
// cut explains them).
void ApplyIgnores(const TableScan& scan, std::vector<Finding>& findings);

// Why a table of that name is not in the file as read, or "" when nothing tells.
std::string WhyNoTable(const TableScan& scan, const std::string& name);

}  // namespace kovra_tool

#endif
