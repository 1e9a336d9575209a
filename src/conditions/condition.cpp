#include <string>

#include "conditions/condition_evaluation.h"
#include "conditions/condition_rendering.h"
#include "conditions/condition_tree.h"
#include "conditions/condition_tree_node_impl.h"
#include "conditions/values_text.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"

using kovra::detail::NodeHandle;

struct CzoCondition::Impl {
    kovra::detail::OwnedText condition;
    kovra::detail::OwnedText testCondition;
    kovra::detail::ConditionTree tree;
};

CzoCondition::CzoCondition() : m_impl(std::make_unique<Impl>()) {}

CzoCondition::CzoCondition(const char* text) : CzoCondition() { SetCondition(text); }

CzoCondition::~CzoCondition() = default;

void CzoCondition::SetCondition(const char* text)
try {
    const kovra::detail::MemberScope scope;
    m_impl->condition.Assign(text);
    m_impl->tree.Parse(m_impl->condition.Get());
} catch (...) {
    kovra::detail::Failure();
}

const char* CzoCondition::GetCondition() const { return m_impl->condition.Get(); }

int CzoCondition::GetParameterCount() const
{
    return static_cast<int>(m_impl->tree.GetParameterCount());
}

const char* CzoCondition::GetParameter(int index) const
{
    return index < 0 ? nullptr : m_impl->tree.GetParameterName(static_cast<std::size_t>(index));
}

std::uint64_t CzoCondition::GetParameter(const char* name) const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->tree.FindParameter(name);
} catch (...) {
    return kovra::detail::Failure(std::uint64_t{0});
}

double CzoCondition::Result(const char* values)
try {
    const kovra::detail::MemberScope scope;
    kovra::detail::ConditionTree& tree = m_impl->tree;
    if (!tree.GetRoot()) {
        return 1.0;
    }
    const kovra::detail::ParameterNodes& parameterNodes = tree.GetParameterNodes();
    // Each leaf of the parameter gets the value in place of the previous evaluation's.
    const auto assign = [&tree](NodeHandle leafHandle, const kovra::detail::ParameterValue& value) {
        CzoConditionTreeNode* leaf = tree.GetNode(leafHandle);
        leaf->m_impl->type &= ~(NODE_STRING | NODE_NUMERIC | NODE_BLANK);
        if (value.kind == NODE_BLANK) {
            leaf->SetBLANK();
        } else if (value.kind == NODE_STRING) {
            leaf->SetStringValue(value.text.c_str());
        } else {
            leaf->SetNumericValue(value.number);
        }
    };
    kovra::detail::ParameterValue value;
    for (std::size_t i = 0; i < tree.GetParameterCount(); ++i) {
        if (!kovra::detail::FindParameterValue(values, tree.GetParameterName(i), value)) {
            return NO_RESULT;
        }
        const NodeHandle parameter = tree.GetParameterNode(i);
        assign(parameterNodes.GetNodeItem(parameter), value);
        for (NodeHandle later = parameterNodes.GetFirstChild(parameter); later;
             later = parameterNodes.GetNextSibling(later)) {
            assign(parameterNodes.GetNodeItem(later), value);
        }
    }
    return kovra::detail::EvaluateConditionTree(tree);
} catch (...) {
    return kovra::detail::Failure(NO_RESULT);
}

const char* CzoCondition::GetTestCondition()
try {
    const kovra::detail::MemberScope scope;
    m_impl->testCondition.Reset();
    std::string text;
    if (kovra::detail::RenderConditionTree(m_impl->tree, text)) {
        m_impl->testCondition.Assign(text.data(), text.size());
    }
    return m_impl->testCondition.Get();
} catch (...) {
    return kovra::detail::Failure(static_cast<const char*>(nullptr));
}
