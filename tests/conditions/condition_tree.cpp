/*
 * Turns the flat pre-order parse of a condition into two handle trees, one of node payloads and
 * one of parameter occurrences. ConditionTree::Parse empties both, then walks the nodes once,
 * inserting each under the handle its parent recorded for it. The parameter tree stores handles
 * into the node tree, so both must be rebuilt together.
 */
#include "condition_tree.h"

#include <string>
#include <vector>

#include "conditions/parsed_condition.h"

namespace kovra::detail {
namespace {

std::unique_ptr<CzoConditionTreeNode> Payload(const ParsedCondition& parsed,
                                              const ConditionNode& node)
{
    auto payload = std::make_unique<CzoConditionTreeNode>();
    const std::string value(parsed.TextOf(node.value));
    if (node.type & NODE_OPERATOR) {
        payload->SetOperator(OperatorText(node.op));
    } else if (node.type & NODE_PARAM) {
        payload->SetParam(value.c_str());
    } else if (node.type & NODE_STRING) {
        payload->SetStringValue(value.c_str());
    } else if (node.type & NODE_NUMERIC) {
        payload->SetNumericValue(node.number);
    } else if (node.type & NODE_BLANK) {
        payload->SetBLANK();
    }
    return payload;
}

}  // namespace

void ConditionTree::Parse(const char* text)
{
    m_nodes.DeleteAll();
    m_parameterNodes.DeleteAll();
    ParsedCondition parsed;
    parsed.Parse(text);
    const std::size_t count = parsed.GetNodeCount();
    // Pre-order puts every parent, and every left operand, before what follows it.
    std::vector<NodeHandle> handles(count, 0);
    std::vector<NodeHandle> parents(count, 0);
    std::vector<NodeHandle> parameters(parsed.GetParameterCount(), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const ConditionNode node = parsed.GetNode(i);
        handles[i] = m_nodes.Insert(Payload(parsed, node), parents[i], kTreeLast);
        // A missing operand leaves no gap: for «== 2» the right operand becomes the first and only
        // child.
        for (std::size_t operand : {node.left, node.right}) {
            if (operand != kNoNode) {
                parents[operand] = handles[i];
            }
        }
        if (node.type & NODE_PARAM) {
            NodeHandle& parameter = parameters[node.parameter];
            // The slot is still 0 at a name's first occurrence, which therefore lands at top
            // level; later ones go beneath it.
            const NodeHandle inserted = m_parameterNodes.Insert(handles[i], parameter, kTreeLast);
            if (!parameter) {
                parameter = inserted;
            }
        }
    }
}

}  // namespace kovra::detail
