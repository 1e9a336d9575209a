#include "conditions/condition_evaluation.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {
namespace {

double Truth(bool holds) { return holds ? 1.0 : 0.0; }

// A leaf as the evaluation sees it: a parameter leaf carries its value's kind too.
// An operator node is an operand of neither blank nor string kind.
struct Operand {
    int type;
    double number;
    std::string_view text;
};

// False when a parameter leaf has no value.
bool OperandOf(const ParsedCondition& parsed, const ConditionNode& node, ValueSource& values,
               Operand& operand)
{
    if (node.type & NODE_PARAM) {
        const ParameterValue* value = values.Get(node.parameter);
        if (!value) {
            return false;
        }
        operand = {node.type | value->kind, value->number, value->text};
        return true;
    }
    operand = {node.type, node.number, parsed.TextOf(node.value)};
    return true;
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

// The operator's result from its operands' kinds and values.
double OperatorResult(ConditionOperator op, const Operand& left, const Operand& right, double l,
                      double r)
{
    double decided = NO_RESULT;
    return DecideByKinds(op, left, right, decided) ? decided : NumericRule(op, l, r);
}

// The value of the subtree that occupies the nodes [first, end); false when a
// parameter has no value.
bool EvaluateSubtree(const ParsedCondition& parsed, std::size_t first, std::size_t end,
                     ValueSource& values, std::vector<double>& results, double& result)
{
    const std::vector<ConditionNode>& nodes = parsed.GetNodes();
    Operand operands[2];
    double numbers[2];
    // The commonest subtree, an operator over two leaves, needs no walk.
    const ConditionNode& top = nodes[first];
    if (end - first == 3 && top.left == first + 1 && top.right == first + 2 &&
        !(nodes[first + 1].type & NODE_OPERATOR) && !(nodes[first + 2].type & NODE_OPERATOR)) {
        if (!OperandOf(parsed, nodes[first + 1], values, operands[0]) ||
            !OperandOf(parsed, nodes[first + 2], values, operands[1])) {
            return false;
        }
        result = OperatorResult(top.op, operands[0], operands[1], LeafResult(operands[0]),
                                LeafResult(operands[1]));
        return true;
    }
    // Leaves are read where their operator needs them; only operators keep a result.
    for (std::size_t i = end; i-- > first;) {
        const ConditionNode& node = nodes[i];
        if (!(node.type & NODE_OPERATOR)) {
            if (i == first) {
                if (!OperandOf(parsed, node, values, operands[0])) {
                    return false;
                }
                result = LeafResult(operands[0]);
            }
            continue;
        }
        if (node.left == kNoNode || node.right == kNoNode) {
            results[i] = NO_RESULT;
            continue;
        }
        const std::size_t sides[2] = {node.left, node.right};
        for (int side = 0; side < 2; ++side) {
            const ConditionNode& operand = nodes[sides[side]];
            if (!OperandOf(parsed, operand, values, operands[side])) {
                return false;
            }
            numbers[side] = (operand.type & NODE_OPERATOR) ? results[sides[side]]
                                                           : LeafResult(operands[side]);
        }
        results[i] = OperatorResult(node.op, operands[0], operands[1], numbers[0], numbers[1]);
    }
    if (nodes[first].type & NODE_OPERATOR) {
        result = results[first];
    }
    return true;
}

}  // namespace

bool FoundValues::FindAll(const ParsedCondition& parsed, ValuesSearch& search)
{
    const std::size_t count = parsed.GetParameterCount();
    if (m_values.size() < count) {
        m_values.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!search.Find(parsed.GetParameterSpelling(i), m_values[i])) {
            return false;
        }
    }
    return true;
}

double EvaluateCondition(const ParsedCondition& parsed, ValueSource& values,
                         EvaluationScratch& scratch)
{
    const std::size_t count = parsed.GetNodes().size();
    if (count == 0) {
        return NO_RESULT;
    }
    if (scratch.results.size() < count) {
        scratch.results.resize(count);
    }
    double result = NO_RESULT;
    return EvaluateSubtree(parsed, 0, count, values, scratch.results, result) ? result : NO_RESULT;
}

bool HoldsCondition(const ParsedCondition& parsed, ValueSource& values, EvaluationScratch& scratch)
{
    const std::vector<ConditionNode>& nodes = parsed.GetNodes();
    if (nodes.empty()) {
        return false;
    }
    if (scratch.results.size() < nodes.size()) {
        scratch.results.resize(nodes.size());
    }
    // In pre-order a node's subtree is contiguous: with both operands, the left one's
    // ends where the right one's begins, and the right one's where its parent's does.
    // The stack holds pairs of first node and end, left operands on top.
    std::vector<std::size_t>& stack = scratch.conjuncts;
    stack.clear();
    stack.push_back(0);
    stack.push_back(nodes.size());
    while (!stack.empty()) {
        const std::size_t end = stack.back();
        stack.pop_back();
        const std::size_t first = stack.back();
        stack.pop_back();
        const ConditionNode& node = nodes[first];
        if ((node.type & NODE_OPERATOR) && node.op == ConditionOperator::And &&
            node.left != kNoNode && node.right != kNoNode) {
            stack.push_back(node.right);
            stack.push_back(end);
            stack.push_back(node.left);
            stack.push_back(node.right);
            continue;
        }
        double result = NO_RESULT;
        if (!EvaluateSubtree(parsed, first, end, values, scratch.results, result) ||
            result == 0.0 || result == NO_RESULT) {
            return false;
        }
    }
    return true;
}

}  // namespace kovra::detail
