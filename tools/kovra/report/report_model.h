#ifndef KOVRA_TOOL_REPORT_REPORT_MODEL_H
#define KOVRA_TOOL_REPORT_REPORT_MODEL_H

// What the report's pages show, from the library and the tool's one checker: the
// defaults file as the library reads it, the findings of kovra check placed on their
// components and rules, and which rules the cases reach, from the pick trace.

#include <string>
#include <vector>

#include "cases_file.h"
#include "defaults_file.h"
#include "finding_reports.h"

namespace kovra_tool {

struct RuleFacts {
    int line = 0;                           // 0 when it cannot be told
    int hits = 0;                           // cases that pick this rule
    std::vector<const Finding*> findings;   // on the rule's line
    const Finding* dead = nullptr;          // the finding that says the rule is never picked
};

struct ComponentFacts {
    CKovraComponent* component = nullptr;
    int number = 0;                         // 1-based, in the order of the file
    const TablePlace* table = nullptr;      // null when the scan cannot tell
    std::vector<std::string> parameters;    // in the component's order
    std::vector<RuleFacts> rules;
    std::vector<const Finding*> findings;   // in the table, on no rule's line
    int cases = 0;
    int failedCases = 0;
    int parts = 1;                          // pages the component's page is split into
    int Errors() const;
    int Warnings() const;
    int RulesHit() const;
};

// A case whose component the defaults file does not have.
struct StrayCase {
    std::string file;  // the cases file as named
    Case c;
};

struct ReportModel {
    DefaultsFile defaults;
    FileReport check;                      // kovra check of the defaults file
    std::string name;                      // the defaults file's name without its folders
    std::vector<ComponentFacts> components;  // in the order of the file
    std::vector<const Finding*> fileFindings;  // outside every component
    std::vector<std::string> casesFiles;   // as named
    int cases = 0;
    std::vector<StrayCase> strayCases;
    std::vector<std::size_t> lineStarts;   // where each line of the file starts, and its end
};

// The name of a file without its folders, as the pages show it: a report names no
// absolute path, so that it reads the same wherever it was made.
std::string ShownFileName(const InputFile& file);

// Reads the defaults file and the cases files into model; false, after a message that
// names the file, when one cannot be read.
bool LoadReportModel(const std::string& defaultsPath, const std::vector<std::string>& casesPaths, ReportModel& model);

// The bytes of the component's table as they stand in the file, from its TABLE line
// to its END line (to its last row when it has none); "" when the scan cannot tell.
std::string TableBytes(const ReportModel& model, const ComponentFacts& facts);

}  // namespace kovra_tool

#endif
