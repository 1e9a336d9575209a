#include "conditions/condition_evaluation.h"

#include <cstring>
#include <vector>

#include "foundation/fold.h"

namespace kovra::detail {
namespace {

double Truth(bool holds) { return holds ? 1.0 : 0.0; }

double LeafResult(const CzoConditionTreeNode& leaf)
{
    const int type = leaf.GetType();
    if (type & NODE_NUMERIC) {
        return leaf.GetNumericValue();
    }
    return (type & NODE_STRING) ? 1.0 : NO_RESULT;
}

// The blank value and string rules, which look at the operands' kinds only. False when
// the numeric rule decides.
bool DecideByKinds(const char* op, const CzoConditionTreeNode& left,
                   const CzoConditionTreeNode& right, double& result)
{
    const bool leftBlank = (left.GetType() & NODE_BLANK) != 0;
    const bool rightBlank = (right.GetType() & NODE_BLANK) != 0;
    if (leftBlank || rightBlank) {
        if (leftBlank && rightBlank) {
            result = Truth(std::strcmp(op, "==") == 0);
        } else {
            result = Truth(std::strcmp(op, "!=") == 0);
        }
        return true;
    }
    if (!(left.GetType() & NODE_STRING) || !(right.GetType() & NODE_STRING)) {
        return false;
    }
    const int c = CompareFolded(left.GetStringValue(), right.GetStringValue());
    const struct {
        const char* op;
        bool holds;
    } rules[] = {{"==", c == 0}, {"!=", c != 0}, {">", c > 0},  {">=", c >= 0},
                 {"<", c < 0},   {"<=", c <= 0}, {"&&", true}, {"||", true}};
    for (const auto& rule : rules) {
        if (std::strcmp(op, rule.op) == 0) {
            result = Truth(rule.holds);
            return true;
        }
    }
    return false;
}

double NumericRule(const char* op, double l, double r)
{
    if (l == NO_RESULT || r == NO_RESULT) {
        return NO_RESULT;
    }
    const struct {
        const char* op;
        bool holds;
    } rules[] = {{"==", l == r},           {"!=", l != r},          {">", l > r},
                 {">=", l >= r},           {"<", l < r},            {"<=", l <= r},
                 {"&&", l != 0 && r != 0}, {"||", l != 0 || r != 0}};
    for (const auto& rule : rules) {
        if (std::strcmp(op, rule.op) == 0) {
            return Truth(rule.holds);
        }
    }
    return NO_RESULT;
}

}  // namespace

double EvaluateConditionTree(const ConditionTree& tree)
{
    const ConditionNodes& nodes = tree.GetNodes();
    if (!tree.GetRoot()) {
        return NO_RESULT;
    }
    // Post-order: an operator whose operands are still to be evaluated stays on the
    // stack below them; their results are collected on a second stack.
    struct Frame {
        NodeHandle node;
        bool operandsDone;
    };
    std::vector<Frame> frames{{tree.GetRoot(), false}};
    std::vector<double> results;
    while (!frames.empty()) {
        const Frame frame = frames.back();
        frames.pop_back();
        const CzoConditionTreeNode& node = *tree.GetNode(frame.node);
        if (!(node.GetType() & NODE_OPERATOR)) {
            results.push_back(LeafResult(node));
            continue;
        }
        if (frame.operandsDone) {
            const double r = results.back();
            results.pop_back();
            results.back() = NumericRule(node.GetOperator(), results.back(), r);
            continue;
        }
        const NodeHandle left = nodes.GetFirstChild(frame.node);
        const NodeHandle right = nodes.GetNextSibling(left);
        double decided = NO_RESULT;
        if (left && right &&
            !DecideByKinds(node.GetOperator(), *tree.GetNode(left), *tree.GetNode(right), decided)) {
            frames.push_back({frame.node, true});
            frames.push_back({right, false});
            frames.push_back({left, false});
            continue;
        }
        results.push_back(decided);
    }
    return results.back();
}

}  // namespace kovra::detail
