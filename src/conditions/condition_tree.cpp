/*
 * Builds the expression tree of a condition text by splitting it at operators, and indexes its
 * parameters by name. Parse keeps the ranges still to be read on its own stack: a range where
 * SplitFinder finds an operator becomes a node with two new ranges under it, and one without goes
 * to AddLeaf, which also records parameter occurrences for the lookups.
 */
#include "conditions/condition_tree.h"

#include <cstring>

#include "conditions/split_finder.h"
#include "foundation/fold.h"
#include "foundation/trim.h"

namespace kovra::detail {

void ConditionTree::Clear()
{
    // m_parameters points at nodes that m_nodes owns, so the two must be emptied together.
    m_nodes.DeleteAll();
    m_parameterNodes.DeleteAll();
    m_parameters.clear();
    m_parameterByName.clear();
}

void ConditionTree::Parse(const char* text)
{
    Clear();
    if (!text) {
        return;
    }
    const std::size_t length = std::strlen(text);
    SplitFinder finder(text, length);

    // An operand text still to be parsed, and the operator node it belongs under.
    struct Pending {
        NodeHandle parent;
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Pending> pending{{0, 0, length}};
    while (!pending.empty()) {
        const Pending part = pending.back();
        pending.pop_back();
        std::size_t s = part.begin;
        std::size_t e = part.end;
        finder.TrimBrackets(s, e);
        std::size_t at = 0;
        const char* op = nullptr;
        if (!finder.FindSplit(s, e, at, op)) {
            AddLeaf(part.parent, text + part.begin, part.end - part.begin);
            continue;
        }
        auto node = std::make_unique<CzoConditionTreeNode>();
        node->SetOperator(op);
        const NodeHandle handle = m_nodes.Insert(std::move(node), part.parent, kTreeLast);
        // The left operand is parsed, and its parameters registered, before the right.
        pending.push_back({handle, at + std::strlen(op), e});
        // Pushed last, so taken next. For "x && y", split at 2, the right range is 4 to 6 and the
        // left 0 to 2, ends excluded.
        pending.push_back({handle, s, at});
    }
}

// The operand as passed, not bracket-stripped, is trimmed and classified.
void ConditionTree::AddLeaf(NodeHandle parent, const char* text, std::size_t length)
{
    std::string operand(text, length);
    TrimWhiteSpace(operand.data());
    // Trimming works on the buffer and cannot change the string's size, so the null character
    // tells where the text ends. A blank operand adds no node.
    if (operand[0] == '\0') {
        return;
    }
    auto node = std::make_unique<CzoConditionTreeNode>();
    node->SetValue(operand.c_str());
    const CzoConditionTreeNode* leaf = node.get();
    const NodeHandle handle = m_nodes.Insert(std::move(node), parent, kTreeLast);
    if (!(leaf->GetType() & NODE_PARAM)) {
        return;
    }
    const auto found = m_parameterByName.try_emplace(FoldedKey(leaf->GetParam()), 0);
    if (!found.second) {
        m_parameterNodes.Insert(handle, found.first->second, kTreeLast);
        return;
    }
    const NodeHandle parameter = m_parameterNodes.Insert(handle, 0, kTreeLast);
    // Replaces the 0 that try_emplace put in, so that a later leaf of the same folded name goes
    // under this node.
    found.first->second = parameter;
    m_parameters.push_back({parameter, leaf});
}

const char* ConditionTree::GetParameterName(std::size_t index) const
{
    return index < m_parameters.size() ? m_parameters[index].firstLeaf->GetParam() : nullptr;
}

NodeHandle ConditionTree::FindParameter(const char* name) const
{
    if (!name) {
        return 0;
    }
    const auto found = m_parameterByName.find(FoldedKey(name));
    return found == m_parameterByName.end() ? 0 : found->second;
}

}  // namespace kovra::detail
