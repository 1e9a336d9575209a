/*
 * Turns a parsed condition tree and its parameter list into strings that tests can compare. Both
 * functions walk the condition tree in pre-order with a stack of their own, pushing children in
 * reverse so that the first child is popped first. TreeShape writes nodes as it meets them, while
 * ParameterList first numbers them all and then looks up the numbers of the parameter leaves.
 */
#include "tree_shape.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace kovra::test {

std::string DescribeLeaf(const CzoConditionTreeNode& node)
{
    // The kinds are matched as whole values, so a node with two kind bits set reaches the default
    // and shows its type number.
    switch (node.GetType()) {
    case 0:
        return "?";
    case NODE_PARAM:
        return std::string("[") + node.GetParam() + "]";
    case NODE_STRING:
        return std::string("\"") + node.GetStringValue() + "\"";
    case NODE_BLANK:
        return "BLANK";
    case NODE_OPERATOR:
        return node.GetOperator();
    case NODE_NUMERIC: {
        char buffer[64];
        // Seventeen significant digits tell any two different finite doubles apart, so a small
        // difference in a parsed number shows up in the string.
        std::snprintf(buffer, sizeof buffer, "%.17g", node.GetNumericValue());
        return buffer;
    }
    default:
        return "#" + std::to_string(node.GetType());
    }
}

// Iterative, so the long conditions of the tests can be written too.
std::string TreeShape(const detail::ConditionTree& tree)
{
    const detail::ConditionNodes& nodes = tree.GetNodes();
    std::string out;
    // An operator is visited twice: first to open its bracket and queue its children, then, with
    // `close` set, to end it.
    struct Frame {
        detail::NodeHandle node;
        bool close;
    };
    std::vector<Frame> frames;
    if (tree.GetRoot()) {
        frames.push_back({tree.GetRoot(), false});
    }
    while (!frames.empty()) {
        const Frame frame = frames.back();
        frames.pop_back();
        if (frame.close) {
            out += ')';
            continue;
        }
        if (!out.empty() && out.back() != '(') {
            out += ' ';
        }
        const CzoConditionTreeNode& node = *tree.GetNode(frame.node);
        if (node.GetType() != NODE_OPERATOR) {
            out += DescribeLeaf(node);
            continue;
        }
        out += '(';
        out += node.GetOperator();
        // Pushed before the children and therefore popped after their whole subtrees. For `[Size]
        // >= 2` the frames come off as `>=`, `[Size]`, `2` and then the closing one.
        frames.push_back({frame.node, true});
        std::vector<detail::NodeHandle> children;
        for (auto c = nodes.GetFirstChild(frame.node); c; c = nodes.GetNextSibling(c)) {
            children.push_back(c);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            frames.push_back({*it, false});
        }
    }
    return out;
}

std::string ParameterList(const detail::ConditionTree& tree)
{
    const detail::ConditionNodes& nodes = tree.GetNodes();
    std::unordered_map<detail::NodeHandle, int> order;
    std::vector<detail::NodeHandle> stack;
    if (tree.GetRoot()) {
        stack.push_back(tree.GetRoot());
    }
    while (!stack.empty()) {
        const auto h = stack.back();
        stack.pop_back();
        // The size before insertion is the node's number, so the root gets 0.
        order.emplace(h, static_cast<int>(order.size()));
        std::vector<detail::NodeHandle> children;
        for (auto c = nodes.GetFirstChild(h); c; c = nodes.GetNextSibling(c)) {
            children.push_back(c);
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    const detail::ParameterNodes& parameters = tree.GetParameterNodes();
    std::string out;
    // The top level holds one entry per distinct name, standing for its first leaf; further leaves
    // of that name are its children. The items are handles into the condition tree, which is why
    // `order` can be asked for them.
    for (auto p = parameters.GetRoot(); p; p = parameters.GetNextSibling(p)) {
        if (!out.empty()) {
            out += ' ';
        }
        const auto first = parameters.GetNodeItem(p);
        out += tree.GetNode(first)->GetParam();
        // `at` throws for a leaf that the walk did not reach, where `operator[]` would quietly
        // number it 0.
        out += '@' + std::to_string(order.at(first));
        for (auto c = parameters.GetFirstChild(p); c; c = parameters.GetNextSibling(c)) {
            out += ',' + std::to_string(order.at(parameters.GetNodeItem(c)));
        }
    }
    return out;
}

}  // namespace kovra::test
