#ifndef KOVRA_TOOL_REPORT_DECISION_TABLE_H
#define KOVRA_TOOL_REPORT_DECISION_TABLE_H

// A rule's condition as a row of a decision table: the comparisons on each of the
// component's parameters in a column of its own, from the library's parse.

#include <string>
#include <vector>

#include "condition_outline.h"

namespace kovra_tool {

struct CellEntry {
    std::string text;          // the comparison without its parameter: "== \"Gate\"", "> 4"
    bool alternative = false;  // under an "||": one of several ways the rule holds
};

struct RuleCells {
    std::vector<std::vector<CellEntry>> byParameter;  // one list per parameter of the component
    std::vector<CellEntry> other;  // what compares no single parameter with a value
    bool alternatives = false;     // the condition holds an "||"
};

// The cells of a condition for the parameters of its component (matched A-Z folded).
RuleCells TabulateCondition(const ConditionOutline& outline, const std::vector<std::string>& parameters);

}  // namespace kovra_tool

#endif
