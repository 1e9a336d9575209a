#ifndef KOVRA_CONDITIONS_CONDITION_EVALUATION_H
#define KOVRA_CONDITIONS_CONDITION_EVALUATION_H

#include <vector>

#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"

namespace kovra::detail {

// The value of the parsed condition when its i-th parameter holds values[i]: 1.0 or
// 0.0 for a test, a leaf's number, or NO_RESULT; NO_RESULT for an empty condition.
// Nodes are evaluated from the last to the first, so every operand is done before its
// operator and no depth of nesting reaches the call stack; results holds one number
// per node and keeps its memory for the next evaluation.
double EvaluateCondition(const ParsedCondition& parsed, const ParameterValue* values,
                         std::vector<double>& results);

}  // namespace kovra::detail

#endif
