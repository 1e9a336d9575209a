#ifndef KOVRA_CONDITIONS_CONDITION_EVALUATION_H
#define KOVRA_CONDITIONS_CONDITION_EVALUATION_H

// Evaluating a parsed condition with the values of its parameters. The walks are
// templates over where the values come from (a class with
// `const ParameterValue* Get(std::size_t parameter)`, null for no usable value), so
// that a pick can find values only as the evaluation reaches them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "conditions/parsed_condition.h"
#include "conditions/values_cache.h"
#include "conditions/values_text.h"
#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {

// The values of all of one condition's parameters, found before it is evaluated.
class FoundValues {
public:
    // False at the first parameter without a usable value.
    bool FindAll(const ParsedCondition& parsed, ValuesSearch& search);
    // The same from values read once, whose cache it fills.
    bool FindAll(const ParsedCondition& parsed, ValuesCache& values);
    const ParameterValue* Get(std::size_t parameter) const { return &m_values[parameter]; }

private:
    std::vector<ParameterValue> m_values;  // by parameter index; keeps its memory
};

// A leaf as the evaluation sees it: a parameter leaf carries its value's kind too.
// An operator node is an operand of neither blank nor string kind.
struct Operand {
    int type;
    double number;
    std::string_view text;
};

// 1.0 for a string, its number for a number, else NO_RESULT.
inline double LeafResult(const Operand& leaf)
{
    if (leaf.type & NODE_NUMERIC) {
        return leaf.number;
    }
    return (leaf.type & NODE_STRING) ? 1.0 : NO_RESULT;
}

inline double Truth(bool holds) { return holds ? 1.0 : 0.0; }

// The blank value and string rules, which look at the operands' kinds only. False when
// the numeric rule decides.
inline bool DecideByKinds(ConditionOperator op, const Operand& left, const Operand& right,
                          double& result)
{
    const bool leftBlank = (left.type & NODE_BLANK) != 0;
    const bool rightBlank = (right.type & NODE_BLANK) != 0;
    if (leftBlank || rightBlank) {
        const ConditionOperator holding =
            leftBlank && rightBlank ? ConditionOperator::Equal : ConditionOperator::NotEqual;
        result = Truth(op == holding);
        return true;
    }
    if (!(left.type & NODE_STRING) || !(right.type & NODE_STRING)) {
        return false;
    }
    const int c = CompareFolded(left.text, right.text);
    switch (op) {
    case ConditionOperator::Equal: result = Truth(c == 0); break;
    case ConditionOperator::NotEqual: result = Truth(c != 0); break;
    case ConditionOperator::Greater: result = Truth(c > 0); break;
    case ConditionOperator::GreaterOrEqual: result = Truth(c >= 0); break;
    case ConditionOperator::Less: result = Truth(c < 0); break;
    case ConditionOperator::LessOrEqual: result = Truth(c <= 0); break;
    case ConditionOperator::And:
    case ConditionOperator::Or: result = 1.0; break;
    }
    return true;
}

inline double NumericRule(ConditionOperator op, double l, double r)
{
    if (l == NO_RESULT || r == NO_RESULT) {
        return NO_RESULT;
    }
    switch (op) {
    case ConditionOperator::Equal: return Truth(l == r);
    case ConditionOperator::NotEqual: return Truth(l != r);
    case ConditionOperator::Greater: return Truth(l > r);
    case ConditionOperator::GreaterOrEqual: return Truth(l >= r);
    case ConditionOperator::Less: return Truth(l < r);
    case ConditionOperator::LessOrEqual: return Truth(l <= r);
    case ConditionOperator::And: return Truth(l != 0 && r != 0);
    case ConditionOperator::Or: return Truth(l != 0 || r != 0);
    }
    return NO_RESULT;
}

// The operator's result from its operands' kinds (the blank value and string rules)
// and, when those do not decide, from their values l and r (the numeric rule).
inline double OperatorResult(ConditionOperator op, const Operand& left, const Operand& right,
                             double l, double r)
{
    double decided = NO_RESULT;
    return DecideByKinds(op, left, right, decided) ? decided : NumericRule(op, l, r);
}

// Reading a leaf is on every evaluation's path and small, but compilers leave it out
// of line, which costs Result about a tenth of its time.
#if defined(_MSC_VER)
#define KOVRA_LEAF_INLINE __forceinline
#else
#define KOVRA_LEAF_INLINE inline __attribute__((always_inline))
#endif

// False when a parameter leaf has no value.
template <typename Nodes, typename Values>
KOVRA_LEAF_INLINE bool OperandOf(const Nodes& parsed, std::size_t node, Values& values, Operand& operand)
{
    const int type = parsed.GetType(node);
    if (type & NODE_PARAM) {
        const ParameterValue* value = values.Get(parsed.GetNodeParameter(node));
        if (!value) {
            return false;
        }
        operand = {type | value->kind, value->number, value->text};
        return true;
    }
    operand = {type, (type & NODE_NUMERIC) ? parsed.GetNumber(node) : 0.0,
               (type & NODE_STRING) ? parsed.TextOf(parsed.GetStringValue(node)) : std::string_view()};
    return true;
}

// The results of the operator nodes of the subtree at first, each in results[node]
// (grown to hold them); false when a parameter has no value. Nodes are evaluated from
// the last of the subtree to the first, so every operand is done before its operator
// and no depth of nesting reaches the call stack. Leaves are read where their operator
// needs them; only operators keep a result.
template <typename Nodes, typename Values>
bool EvaluateOperators(const Nodes& parsed, std::size_t first, Values& values,
                       std::vector<double>& results)
{
    const std::size_t end = parsed.GetSubtreeEnd(first);
    if (results.size() < end) {
        results.resize(end);
    }
    Operand operands[2];
    double numbers[2];
    for (std::size_t i = end; i-- > first;) {
        if (!parsed.IsOperator(i)) {
            continue;
        }
        if (!parsed.HasOperands(i)) {
            results[i] = NO_RESULT;
            continue;
        }
        const std::size_t sides[2] = {i + 1, parsed.GetRight(i)};
        for (int side = 0; side < 2; ++side) {
            if (!OperandOf(parsed, sides[side], values, operands[side])) {
                return false;
            }
            numbers[side] = parsed.IsOperator(sides[side]) ? results[sides[side]]
                                                           : LeafResult(operands[side]);
        }
        results[i] = OperatorResult(parsed.GetOperator(i), operands[0], operands[1], numbers[0],
                                    numbers[1]);
    }
    return true;
}

// The commonest subtree, an operator over two leaves, needs no walk.
template <typename Nodes>
bool IsLeafPair(const Nodes& parsed, std::size_t node)
{
    return parsed.HasOperands(node) && parsed.GetSubtreeEnd(node) == node + 3;
}

// The value of such an operator; false when a parameter has no value.
template <typename Nodes, typename Values>
KOVRA_LEAF_INLINE bool EvaluateLeafPair(const Nodes& parsed, std::size_t node, Values& values, double& result)
{
    Operand operands[2];
    if (!OperandOf(parsed, node + 1, values, operands[0]) ||
        !OperandOf(parsed, node + 2, values, operands[1])) {
        return false;
    }
    result = OperatorResult(parsed.GetOperator(node), operands[0], operands[1],
                            LeafResult(operands[0]), LeafResult(operands[1]));
    return true;
}

// The value of the subtree at first: 1.0 or 0.0 for a test, a leaf's number, or
// NO_RESULT; false when a parameter has no value. results holds one number per
// operator node.
template <typename Nodes, typename Values>
bool EvaluateSubtree(const Nodes& parsed, std::size_t first, Values& values,
                     std::vector<double>& results, double& result)
{
    Operand operands[2];
    if (!parsed.IsOperator(first)) {
        if (!OperandOf(parsed, first, values, operands[0])) {
            return false;
        }
        result = LeafResult(operands[0]);
        return true;
    }
    if (IsLeafPair(parsed, first)) {
        return EvaluateLeafPair(parsed, first, values, result);
    }
    if (!EvaluateOperators(parsed, first, values, results)) {
        return false;
    }
    result = results[first];
    return true;
}

// The value of a non-empty condition, NO_RESULT as soon as a parameter has no value.
// When the top "&&" joins operators only, their kinds never decide it and the
// numeric rule does: NO_RESULT as soon as one gives it, else 1.0 when none gives 0.0;
// so each operand is evaluated alone, most often through the shortcut for an
// operator over two leaves, and none of them keeps a result.
template <typename Nodes, typename Values>
double EvaluateConditionIn(const Nodes& parsed, Values& values, std::vector<double>& results)
{
    double result = NO_RESULT;
    if (!parsed.IsChainOfOperators()) {
        return EvaluateSubtree(parsed, 0, values, results, result) ? result : NO_RESULT;
    }
    double chain = 1.0;
    const std::size_t count = parsed.GetNodeCount();
    for (std::size_t i = 0; i < count;) {
        if (parsed.HasOperands(i) && parsed.GetOperator(i) == ConditionOperator::And) {
            ++i;
            continue;
        }
        const bool evaluated = IsLeafPair(parsed, i) ? EvaluateLeafPair(parsed, i, values, result)
                                                     : EvaluateSubtree(parsed, i, values, results, result);
        if (!evaluated || result == NO_RESULT) {
            return NO_RESULT;
        }
        if (result == 0.0) {
            chain = 0.0;
        }
        i = parsed.GetSubtreeEnd(i);
    }
    return chain;
}

// Whether EvaluateConditionIn would give anything but 0.0 or NO_RESULT. The operands of
// "&&" hold exactly when both do (a blank operand makes "&&" 0.0, two strings 1.0, and
// NO_RESULT in either makes it NO_RESULT), so the operands of the "&&" at the top are
// tried in turn until one does not hold, and values are taken only as far as they
// are reached: a parameter under an operator without an operand is never asked for,
// so the caller still makes sure that every parameter has a value, as Result does.
template <typename Nodes, typename Values>
bool HoldsConditionIn(const Nodes& parsed, Values& values, std::vector<double>& results)
{
    // In pre-order, a top "&&" is followed by its left operand's subtree and then its
    // right operand's: stepping into each such "&&" and over every other subtree visits
    // the operands in order.
    const std::size_t count = parsed.GetNodeCount();
    for (std::size_t i = 0; i < count;) {
        if (parsed.HasOperands(i) && parsed.GetOperator(i) == ConditionOperator::And) {
            ++i;
            continue;
        }
        double result = NO_RESULT;
        if (!EvaluateSubtree(parsed, i, values, results, result) || result == 0.0 ||
            result == NO_RESULT) {
            return false;
        }
        i = parsed.GetSubtreeEnd(i);
    }
    return count != 0;
}

// EvaluateConditionIn, the nodes read in the form the parse has.
template <typename Values>
double EvaluateCondition(const ParsedCondition& parsed, Values& values, std::vector<double>& results)
{
    using Form = ParsedCondition::Form;
    return parsed.IsCompact() ? EvaluateConditionIn(NodesIn<Form::Compact>(parsed), values, results)
                              : EvaluateConditionIn(NodesIn<Form::Wide>(parsed), values, results);
}

// HoldsConditionIn, the nodes read in the form the parse has.
template <typename Values>
bool HoldsCondition(const ParsedCondition& parsed, Values& values, std::vector<double>& results)
{
    using Form = ParsedCondition::Form;
    return parsed.IsCompact() ? HoldsConditionIn(NodesIn<Form::Compact>(parsed), values, results)
                              : HoldsConditionIn(NodesIn<Form::Wide>(parsed), values, results);
}

}  // namespace kovra::detail

#endif
