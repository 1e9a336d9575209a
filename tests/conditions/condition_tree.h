#ifndef KOVRA_TESTS_CONDITION_TREE_H
#define KOVRA_TESTS_CONDITION_TREE_H

// A parsed condition as a tree of public CzoConditionTreeNode payloads, built from the
// flat parse, so that the tests can compare whole trees with the reference parser's: the
// operator nodes have their left and right operands as first and second child, and
// the parameter occurrences form one top-level node per distinct name (A-Z folded), in
// order of first appearance, with the later occurrences of that name as its children.
// The library itself never builds it.

#include <memory>

#include "foundation/handle_tree.h"
#include "kovra/zo.h"

namespace kovra::detail {

using ConditionNodes = CHandleTree<std::unique_ptr<CzoConditionTreeNode>>;
using ParameterNodes = CHandleTree<NodeHandle>;

class ConditionTree {
public:
    // Replaces the whole tree with the parse of text; null, empty or blank gives an
    // empty tree.
    void Parse(const char* text);

    NodeHandle GetRoot() const { return m_nodes.GetRoot(); }
    const ConditionNodes& GetNodes() const { return m_nodes; }
    // The payload of a node; null for 0.
    CzoConditionTreeNode* GetNode(NodeHandle h) const
    {
        const auto* item = m_nodes.FindItem(h);
        return item ? item->get() : nullptr;
    }
    // Top-level parameter nodes: the payload is the handle of the first leaf, the
    // children's payloads the handles of the later leaves of the same name.
    const ParameterNodes& GetParameterNodes() const { return m_parameterNodes; }

private:
    ConditionNodes m_nodes;
    ParameterNodes m_parameterNodes;
};

}  // namespace kovra::detail

#endif
