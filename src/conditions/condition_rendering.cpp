#include "conditions/condition_rendering.h"

#include <vector>

#include "conditions/operators.h"
#include "platform/number.h"

namespace kovra::detail {
namespace {

// A logical operator under a comparison is the only operand that needs brackets.
bool NeedsBrackets(const CzoConditionTreeNode& operand, const char* op)
{
    const int level = CompareOperatorLevel(operand.GetOperator(), op);
    return level < 0 && level != kNoOperatorLevel;
}

bool RenderLeaf(const CzoConditionTreeNode& leaf, std::string& out)
{
    const int type = leaf.GetType();
    if (type & NODE_PARAM) {
        out += '[';
        out += leaf.GetParam();
        out += ']';
    } else if (type & NODE_NUMERIC) {
        out += platform::FormatFixed2(leaf.GetNumericValue());
    } else if (type & NODE_STRING) {
        out += '"';
        out += leaf.GetStringValue();
        out += '"';
    } else if (type & NODE_BLANK) {
        out += "BLANK";
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool RenderConditionTree(const ConditionTree& tree, std::string& out)
{
    const ConditionNodes& nodes = tree.GetNodes();
    if (!tree.GetRoot()) {
        return false;
    }
    enum class Step { Enter, BetweenOperands, Leave };
    struct Frame {
        NodeHandle node;
        Step step;
    };
    std::vector<Frame> frames{{tree.GetRoot(), Step::Enter}};
    while (!frames.empty()) {
        const Frame frame = frames.back();
        frames.pop_back();
        const CzoConditionTreeNode& node = *tree.GetNode(frame.node);
        if (!(node.GetType() & NODE_OPERATOR)) {
            if (!RenderLeaf(node, out)) {
                return false;
            }
            continue;
        }
        const char* op = node.GetOperator();
        const NodeHandle left = nodes.GetFirstChild(frame.node);
        const NodeHandle right = nodes.GetNextSibling(left);
        switch (frame.step) {
        case Step::Enter:
            if (!left || !right) {
                return false;
            }
            if (NeedsBrackets(*tree.GetNode(left), op)) {
                out += '(';
            }
            frames.push_back({frame.node, Step::BetweenOperands});
            frames.push_back({left, Step::Enter});
            break;
        case Step::BetweenOperands:
            if (NeedsBrackets(*tree.GetNode(left), op)) {
                out += ')';
            }
            out += ' ';
            out += op;
            out += ' ';
            if (NeedsBrackets(*tree.GetNode(right), op)) {
                out += '(';
            }
            frames.push_back({frame.node, Step::Leave});
            frames.push_back({right, Step::Enter});
            break;
        case Step::Leave:
            if (NeedsBrackets(*tree.GetNode(right), op)) {
                out += ')';
            }
            break;
        }
    }
    return true;
}

}  // namespace kovra::detail
