/*
 * Turns a parsed condition back into text. RenderCondition keeps a stack of nodes, each with the
 * step it has reached: an operator is taken up before, between and after its operands, while a
 * leaf is written at once by RenderLeaf. Text is appended to out as the walk goes, so a failure
 * found late leaves the earlier part in it.
 */
#include "conditions/condition_rendering.h"

#include <vector>

#include "kovra/zo.h"
#include "platform/number.h"

namespace kovra::detail {
namespace {

// A logical operator under a comparison is the only operand that needs brackets.
bool NeedsBrackets(const ConditionNode& operand, const ConditionNode& parent)
{
    // An && node under a comparison gives true; the same node under another && gives false.
    return (operand.type & NODE_OPERATOR) && IsLogical(operand.op) && !IsLogical(parent.op);
}

bool RenderLeaf(const ParsedCondition& parsed, const ConditionNode& leaf, std::string& out)
{
    // The parameter flag is tested first, so such a leaf is written as its bracketed name whatever
    // other kind flags it has.
    const int type = leaf.type;
    if (type & NODE_PARAM) {
        out += '[';
        out += parsed.TextOf(leaf.value);
        out += ']';
    } else if (type & NODE_NUMERIC) {
        out += platform::FormatFixed2(leaf.number);
    } else if (type & NODE_STRING) {
        out += '"';
        out += parsed.TextOf(leaf.value);
        out += '"';
    } else if (type & NODE_BLANK) {
        out += "BLANK";
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool RenderCondition(const ParsedCondition& parsed, std::string& out)
{
    if (parsed.IsEmpty()) {
        return false;
    }
    enum class Step { Enter, BetweenOperands, Leave };
    struct Frame {
        std::size_t node;
        Step step;
    };
    std::vector<Frame> frames{{parsed.GetRoot(), Step::Enter}};
    while (!frames.empty()) {
        const Frame frame = frames.back();
        frames.pop_back();
        const ConditionNode node = parsed.GetNode(frame.node);
        if (!(node.type & NODE_OPERATOR)) {
            if (!RenderLeaf(parsed, node, out)) {
                return false;
            }
            continue;
        }
        if (node.left == kNoNode || node.right == kNoNode) {
            return false;
        }
        const ConditionNode left = parsed.GetNode(node.left);
        const ConditionNode right = parsed.GetNode(node.right);
        switch (frame.step) {
        case Step::Enter:
            if (NeedsBrackets(left, node)) {
                out += '(';
            }
            // The operator's own frame goes below its operand's, so it comes back only when that
            // operand's whole subtree is written. An && over leaves a and b thus writes a, the
            // operator, then b.
            frames.push_back({frame.node, Step::BetweenOperands});
            frames.push_back({node.left, Step::Enter});
            break;
        case Step::BetweenOperands:
            if (NeedsBrackets(left, node)) {
                out += ')';
            }
            out += ' ';
            out += OperatorText(node.op);
            out += ' ';
            if (NeedsBrackets(right, node)) {
                out += '(';
            }
            frames.push_back({frame.node, Step::Leave});
            frames.push_back({node.right, Step::Enter});
            break;
        case Step::Leave:
            if (NeedsBrackets(right, node)) {
                out += ')';
            }
            break;
        }
    }
    return true;
}

}  // namespace kovra::detail
