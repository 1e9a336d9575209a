#ifndef KOVRA_CONDITIONS_CONDITION_EXPLANATION_H
#define KOVRA_CONDITIONS_CONDITION_EXPLANATION_H

// What a condition's Result gives for its parameters' values, and why: for the pick
// trace, which shows a person or an editor the node of the condition text that made a
// rule fail. The result is exactly Result's, found by the same walk.

#include <cstddef>
#include <vector>

#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"

namespace kovra::detail {

// In the order of the pick trace's RULE_* constants, which have the same values.
enum class ConditionOutcome {
    Holds,              // neither 0.0 nor NO_RESULT
    False,              // 0.0
    NoValue,            // NO_RESULT: a parameter has no usable value
    NoLeftOperand,      // NO_RESULT: an operator without its left operand
    NoRightOperand,     // NO_RESULT: an operator without its right operand
    UnreadableOperand,  // NO_RESULT: an operand whose quote or bracket is not closed
    BlankAlone,         // NO_RESULT: a blank value where a number is needed
    NoResultNumber,     // NO_RESULT: a number that equals NO_RESULT
    NotRead,            // NO_RESULT: the parse was not made (memory ran out)
};

struct ConditionExplanation {
    ConditionOutcome outcome = ConditionOutcome::NotRead;
    double result = 0.0;
    std::size_t parameter = kNoNode;  // the parameter concerned, when there is one
    std::size_t node = kNoNode;       // the node that made the result NO_RESULT
    // NoValue only: false when a term joined by "&&" at the top that has its values
    // does not hold, so that no value of the missing ones could make the rule hold.
    bool couldHold = true;
};

// values holds, by parameter index, the parameter's value or null for none; results
// is scratch space.
ConditionExplanation ExplainCondition(const ParsedCondition& parsed,
                                      const std::vector<const ParameterValue*>& values,
                                      std::vector<double>& results);

}  // namespace kovra::detail

#endif
