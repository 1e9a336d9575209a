#ifndef KOVRA_CONDITIONS_CONDITION_EVALUATION_H
#define KOVRA_CONDITIONS_CONDITION_EVALUATION_H

#include <cstddef>
#include <vector>

#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"

namespace kovra::detail {

// Where an evaluation takes the values of the condition's parameters from.
class ValueSource {
public:
    // The value of the parameter of that index; null when it has no usable value.
    virtual const ParameterValue* Get(std::size_t parameter) = 0;

protected:
    ~ValueSource() = default;
};

// The values of all of one condition's parameters, found before it is evaluated.
class FoundValues : public ValueSource {
public:
    // False at the first parameter without a usable value.
    bool FindAll(const ParsedCondition& parsed, ValuesSearch& search);
    const ParameterValue* Get(std::size_t parameter) override { return &m_values[parameter]; }

private:
    std::vector<ParameterValue> m_values;  // by parameter index; keeps its memory
};

// Buffers an evaluation reuses, so that it allocates nothing once they have grown.
struct EvaluationScratch {
    std::vector<double> results;         // by node index, for operator nodes
    std::vector<std::size_t> conjuncts;  // the walk of HoldsCondition
};

// The value of a non-empty condition: 1.0 or 0.0 for a test, a leaf's number, or
// NO_RESULT, also as soon as a parameter has no value. Nodes are evaluated from the
// last to the first, so every operand is done before its operator and no depth of
// nesting reaches the call stack.
double EvaluateCondition(const ParsedCondition& parsed, ValueSource& values,
                         EvaluationScratch& scratch);

// Whether EvaluateCondition would give anything but 0.0 or NO_RESULT. The operands of
// "&&" hold exactly when both do (a blank operand makes "&&" 0.0, a string 1.0, and
// NO_RESULT in either makes it NO_RESULT), so this stops at the first that does not,
// and takes no value its operands do not reach.
bool HoldsCondition(const ParsedCondition& parsed, ValueSource& values,
                    EvaluationScratch& scratch);

}  // namespace kovra::detail

#endif
