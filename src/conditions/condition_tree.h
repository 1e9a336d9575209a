#ifndef KOVRA_CONDITIONS_CONDITION_TREE_H
#define KOVRA_CONDITIONS_CONDITION_TREE_H

// The parse of one condition text: the expression tree, whose operator nodes have their
// left and right operands as first and second child, and the parameter occurrences,
// one top-level node per distinct name (A-Z folded) in order of first appearance with
// the later occurrences of that name as its children.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    void Clear();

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
    std::size_t GetParameterCount() const { return m_parameters.size(); }
    // The name as spelled at its first occurrence; null when out of range.
    const char* GetParameterName(std::size_t index) const;
    NodeHandle GetParameterNode(std::size_t index) const { return m_parameters[index].node; }
    // The top-level parameter node of that name, A-Z folded; 0 for null or none.
    NodeHandle FindParameter(const char* name) const;

private:
    struct Parameter {
        NodeHandle node;
        const CzoConditionTreeNode* firstLeaf;
    };

    void AddLeaf(NodeHandle parent, const char* text, std::size_t length);

    ConditionNodes m_nodes;
    ParameterNodes m_parameterNodes;
    std::vector<Parameter> m_parameters;
    std::unordered_map<std::string, NodeHandle> m_parameterByName;
};

}  // namespace kovra::detail

#endif
