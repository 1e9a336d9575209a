/*
 * Works out a condition's result together with the reason for it. ExplainCondition first deals
 * with a parse that is incomplete or empty, then looks for a parameter without a value, and
 * evaluates the whole condition only when there is none. CouldHold serves the missing-value case.
 * FindNoResult serves an evaluation that gave NO_RESULT, and relies on the operator results which
 * that evaluation left in the shared results vector.
 */
#include "conditions/condition_explanation.h"

#include "conditions/condition_evaluation.h"
#include "kovra/zo.h"

namespace kovra::detail {
namespace {

// Passes the caller's pointers straight to the evaluation, a null meaning no value. It keeps a
// reference, so the vector must outlive it.
struct GivenValues {
    const std::vector<const ParameterValue*>& values;
    const ParameterValue* Get(std::size_t parameter) const { return values[parameter]; }
};

bool Holds(double result) { return result != 0.0 && result != NO_RESULT; }

// With a parameter missing: whether a term joined by "&&" at the top that has all its
// values fails, which the missing values cannot change (see HoldsCondition).
bool CouldHold(const ParsedCondition& parsed, GivenValues& values, std::vector<double>& results)
{
    for (std::size_t i = 0; i < parsed.GetNodeCount();) {
        if (parsed.HasOperands(i) && parsed.GetOperator(i) == ConditionOperator::And) {
            ++i;
            continue;
        }
        // A term that lacks a value makes EvaluateSubtree return false and is passed over. With A
        // missing and B equal to 3, "A is 1 && B is 2" skips the first term, gets 0.0 for the
        // second and returns false.
        double result = NO_RESULT;
        if (EvaluateSubtree(parsed, i, values, results, result) && !Holds(result)) {
            return false;
        }
        i = parsed.GetSubtreeEnd(i);
    }
    return true;
}

// From the root down along the operands that gave NO_RESULT to where it arose; every
// parameter has a value and results holds every operator's result.
void FindNoResult(const ParsedCondition& parsed, GivenValues& values, const std::vector<double>& results,
                  ConditionExplanation& explanation)
{
    std::size_t at = 0;
    for (;;) {
        const ConditionNode node = parsed.GetNode(at);
        explanation.node = at;
        if (!(node.type & NODE_OPERATOR)) {
            Operand operand{};
            OperandOf(parsed, at, values, operand);
            explanation.parameter = (node.type & NODE_PARAM) ? node.parameter : kNoNode;
            explanation.outcome = (operand.type & NODE_NUMERIC) ? ConditionOutcome::NoResultNumber
                                  : (operand.type & NODE_BLANK) ? ConditionOutcome::BlankAlone
                                                                : ConditionOutcome::UnreadableOperand;
            return;
        }
        if (node.left == kNoNode || node.right == kNoNode) {
            explanation.outcome =
                node.left == kNoNode ? ConditionOutcome::NoLeftOperand : ConditionOutcome::NoRightOperand;
            return;
        }
        // Only the numeric rule gives NO_RESULT, from an operand that gave it.
        double leftResult = NO_RESULT;
        if (parsed.IsOperator(node.left)) {
            leftResult = results[node.left];
        } else {
            Operand operand{};
            OperandOf(parsed, node.left, values, operand);
            leftResult = LeafResult(operand);
        }
        // If the left operand has a result, the right one must be the cause; if both gave
        // NO_RESULT, the left is reported.
        at = leftResult == NO_RESULT ? node.left : node.right;
    }
}

}  // namespace

ConditionExplanation ExplainCondition(const ParsedCondition& parsed,
                                      const std::vector<const ParameterValue*>& values,
                                      std::vector<double>& results)
{
    ConditionExplanation explanation;
    // The outcome stays at its default, NotRead.
    if (parsed.IsIncomplete()) {
        explanation.result = NO_RESULT;
        return explanation;
    }
    if (parsed.IsEmpty()) {
        explanation.outcome = ConditionOutcome::Holds;
        explanation.result = 1.0;
        return explanation;
    }
    GivenValues given{values};
    // As Result: the first parameter without a value decides.
    for (std::size_t i = 0; i < parsed.GetParameterCount(); ++i) {
        if (!values[i]) {
            explanation.outcome = ConditionOutcome::NoValue;
            explanation.result = NO_RESULT;
            explanation.parameter = i;
            explanation.node = parsed.GetParameterLeaf(i);
            explanation.couldHold = CouldHold(parsed, given, results);
            return explanation;
        }
    }
    double result = NO_RESULT;
    // Walking the whole tree, instead of the chain shortcut EvaluateConditionIn takes, leaves a
    // result for each operator, which FindNoResult needs to choose its way down. The return value
    // can be ignored because the loop above found a value for each parameter.
    if (parsed.IsOperator(0)) {
        EvaluateOperators(parsed, 0, given, results);
        result = results[0];
    } else {
        EvaluateSubtree(parsed, 0, given, results, result);
    }
    explanation.result = result;
    if (result == NO_RESULT) {
        FindNoResult(parsed, given, results, explanation);
    } else {
        explanation.outcome = result == 0.0 ? ConditionOutcome::False : ConditionOutcome::Holds;
    }
    return explanation;
}

}  // namespace kovra::detail
