#ifndef KOVRA_TOOL_FINDING_REPORTS_H
#define KOVRA_TOOL_FINDING_REPORTS_H

// The findings of `kovra check` for several files, as text, JSON or SARIF.

#include <string>
#include <vector>

#include "findings.h"
#include "source_lines.h"

namespace kovra_tool {

struct FileReport {
    std::string shown;     // the file as named in the output
    SourceFile source;
    std::vector<Finding> findings;
    std::string kind;      // "defaults file" or "library tree file"
    int tables = 0;
    std::string bytes;     // the file as read
    std::string path;      // the file to rewrite; "" for standard input
    std::string unreadable;  // why the file could not be read; "" when it was
};

// Each finding with its line and caret, then a summary line per file.
void PrintTextReport(const std::vector<FileReport>& reports);
// One JSON object: {"files": [{"path", "kind", "tables", "findings": [...]}]}.
void PrintJsonReport(const std::vector<FileReport>& reports);
// One SARIF 2.1.0 log with a run of kovra, its checks as the rules, the files that
// could not be read as notifications of its invocation with these arguments.
void PrintSarifReport(const std::vector<FileReport>& reports, const std::vector<std::string>& arguments);

}  // namespace kovra_tool

#endif
