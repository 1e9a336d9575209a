#ifndef KOVRA_TOOL_CHECK_H
#define KOVRA_TOOL_CHECK_H

// The findings of `kovra check` beyond what the reader passes over: in the conditions
// of a defaults file, and in the categories of a library tree file.

#include <cstddef>
#include <string>
#include <vector>

#include "findings.h"
#include "kovra/zo.h"
#include "table_scan.h"

namespace kovra_tool {

// A finding inside one condition text: its place in that text.
struct ConditionFinding {
    std::size_t at = 0;
    std::string message;
};

// What a person would want to know about one condition, in the order of the text.
std::vector<ConditionFinding> CheckCondition(const std::string& condition);

void CheckDefaults(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings);
void CheckTree(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings);

}  // namespace kovra_tool

#endif
