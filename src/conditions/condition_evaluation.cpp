#include "conditions/condition_evaluation.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {
namespace {

double Truth(bool holds) { return holds ? 1.0 : 0.0; }

// A node as the evaluation sees it: a parameter leaf carries its value's kind too.
struct Operand {
    int type;
    double number;
    std::string_view text;
};

Operand OperandOf(const ParsedCondition& parsed, const ConditionNode& node,
                  const ParameterValue* values)
{
    if (node.type & NODE_PARAM) {
        const ParameterValue& value = values[node.parameter];
        return {node.type | value.kind, value.number, value.text};
    }
    return {node.type, node.number, parsed.TextOf(node.value)};
}

double LeafResult(const Operand& leaf)
{
    if (leaf.type & NODE_NUMERIC) {
        return leaf.number;
    }
    return (leaf.type & NODE_STRING) ? 1.0 : NO_RESULT;
}

// The blank value and string rules, which look at the operands' kinds only. False when
// the numeric rule decides.
bool DecideByKinds(ConditionOperator op, const Operand& left, const Operand& right, double& result)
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

double NumericRule(ConditionOperator op, double l, double r)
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

}  // namespace

double EvaluateCondition(const ParsedCondition& parsed, const ParameterValue* values,
                         std::vector<double>& results)
{
    const std::vector<ConditionNode>& nodes = parsed.GetNodes();
    if (nodes.empty()) {
        return NO_RESULT;
    }
    if (results.size() < nodes.size()) {
        results.resize(nodes.size());
    }
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const ConditionNode& node = nodes[i];
        if (!(node.type & NODE_OPERATOR)) {
            results[i] = LeafResult(OperandOf(parsed, node, values));
            continue;
        }
        if (node.left == kNoNode || node.right == kNoNode) {
            results[i] = NO_RESULT;
            continue;
        }
        double decided = NO_RESULT;
        if (DecideByKinds(node.op, OperandOf(parsed, nodes[node.left], values),
                          OperandOf(parsed, nodes[node.right], values), decided)) {
            results[i] = decided;
        } else {
            results[i] = NumericRule(node.op, results[node.left], results[node.right]);
        }
    }
    return results[0];
}

}  // namespace kovra::detail
