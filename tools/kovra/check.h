#ifndef KOVRA_TOOL_CHECK_H
#define KOVRA_TOOL_CHECK_H

// The findings of `kovra check` beyond what the reader passes over: in the conditions
// of a defaults file, and in the categories of a library tree file.

#include <cstddef>
#include <string>
#include <vector>

#include "condition_outline.h"
#include "findings.h"
#include "kovra/zo.h"
#include "table_scan.h"

namespace kovra_tool {

// A finding inside one condition text: its place in that text.
struct ConditionFinding {
    std::size_t at = 0;
    std::string message;
    const char* check = "";
    // The fix: the text written at fixAt and what to write instead; empty when none.
    std::string fixWas{};
    std::string fixText{};
    std::size_t fixAt = 0;
};

// What a person would want to know about one condition, in the order of the text.
std::vector<ConditionFinding> CheckCondition(const std::string& condition, const ConditionOutline& outline);

// Comparisons joined by "&&" that no value meets at once.
std::vector<ConditionFinding> FindImpossible(const ConditionOutline& outline);

// The parameter and the other operand of a comparison of a parameter with a number,
// a string or BLANK; false for any other node.
bool ComparedOperands(const ConditionOutline& outline, const OutlineNode& node, const OutlineNode*& param,
                      const OutlineNode*& other);

void CheckDefaults(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings);
void CheckTree(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings);
// Builds the tree as the host does and reports where the library's bound on items cut it.
void CheckTreeExpansion(const std::string& libraryPath, const CzoTableFile& file, const TableScan& scan,
                        std::vector<Finding>& findings);

}  // namespace kovra_tool

#endif
