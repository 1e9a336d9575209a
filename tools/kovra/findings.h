#ifndef KOVRA_TOOL_FINDINGS_H
#define KOVRA_TOOL_FINDINGS_H

// What `kovra check` reports: a place in the file and what a person should know about it.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "check_names.h"
#include "source_lines.h"

namespace kovra_tool {

// One change a fix makes to a file: the text was at a place replaced by text.
struct Edit {
    int line = 0;             // 1-based physical line
    std::size_t column = 0;   // 0-based byte offset in that line
    std::string was;          // what stands there now; the edit is dropped when it does not
    std::string text;         // "\n" in it stands for the file's line end
};

// What `kovra check --fix` changes for a finding, as the finding's message spells it.
// Only changes that give what the person plainly meant are fixes.
struct Fix {
    std::string description;  // e.g. replace "and" with "&&"
    std::vector<Edit> edits;
};

struct Finding {
    int line = 0;             // 1-based physical line; 0 for the file as a whole
    std::size_t column = 0;   // 0-based byte offset in that line
    std::string table;        // empty when the place is outside every table
    int row = 0;              // 1-based row of the table; 0 when not in a row
    int field = 0;            // 1-based field of the row; 0 when not in a field
    std::string message;
    const char* check = "";   // one of kCheckNames
    std::vector<Fix> fixes{};  // at most one: the fix --fix applies

    Severity GetSeverity() const;
    // "table T, row R, column C: ", or "" outside every table.
    std::string Place() const;
};

// A fix that replaces the text was at a place of a line by text.
Fix ReplaceFix(int line, std::size_t column, const std::string& was, const std::string& text);

// Findings in the order of the file; earlier ones first on the same line.
void SortFindings(std::vector<Finding>& findings);

// Prints each finding as "path:line:column: error: table T, row R, column C: message
// [check]", followed by the line and a caret under the column.
void PrintFindings(const std::string& path, const SourceFile& source,
                   const std::vector<Finding>& findings, std::FILE* stream = stdout);

}  // namespace kovra_tool

#endif
