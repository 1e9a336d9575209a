#include <memory>
#include <string>
#include <vector>

#include "conditions/condition_evaluation.h"
#include "conditions/condition_internals.h"
#include "conditions/condition_rendering.h"
#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"

using kovra::detail::kNoNode;

namespace {

// What Result works in, kept from one Result to the next, so that evaluating
// allocates nothing once it has grown to the condition's size.
struct EvaluationScratch {
    kovra::detail::ValuesSearch search;
    kovra::detail::FoundValues values;
    std::vector<double> results;  // by node
};

}  // namespace

struct CzoCondition::Impl {
    kovra::detail::OwnedText condition;
    kovra::detail::OwnedText testCondition;
    kovra::detail::ParsedCondition parsed;  // places in `condition`
    // Made by the first Result: the rules of a registry are mostly evaluated through
    // their component's picks, which keep their own.
    std::unique_ptr<EvaluationScratch> scratch;
};

namespace kovra::detail {

const ParsedCondition& ConditionInternals::Parsed(const CzoCondition& condition)
{
    return condition.m_impl->parsed;
}

}  // namespace kovra::detail

CzoCondition::CzoCondition() : m_impl(std::make_unique<Impl>()) {}

CzoCondition::CzoCondition(const char* text) : CzoCondition() { SetCondition(text); }

CzoCondition::~CzoCondition() = default;

void CzoCondition::SetCondition(const char* text)
try {
    const kovra::detail::MemberScope scope;
    m_impl->condition.Assign(text);
    m_impl->parsed.Parse(m_impl->condition.Get());
} catch (...) {
    kovra::detail::Failure();
}

const char* CzoCondition::GetCondition() const { return m_impl->condition.Get(); }

int CzoCondition::GetParameterCount() const
{
    return static_cast<int>(m_impl->parsed.GetParameterCount());
}

const char* CzoCondition::GetParameter(int index) const
{
    return index < 0 ? nullptr : m_impl->parsed.GetParameterName(static_cast<std::size_t>(index));
}

// Handles are 1-based positions in the parameter list, so 0 names none.
std::uint64_t CzoCondition::GetParameter(const char* name) const
{
    const std::size_t index = m_impl->parsed.FindParameter(name);
    return index == kNoNode ? 0 : static_cast<std::uint64_t>(index) + 1;
}

double CzoCondition::Result(const char* values)
try {
    const kovra::detail::MemberScope scope;
    Impl& impl = *m_impl;
    const kovra::detail::ParsedCondition& parsed = impl.parsed;
    if (parsed.IsIncomplete()) {
        return NO_RESULT;
    }
    if (parsed.IsEmpty()) {
        return 1.0;
    }
    // Every parameter is looked for before any is used: the first without a value
    // makes the result NO_RESULT.
    if (!impl.scratch) {
        impl.scratch = std::make_unique<EvaluationScratch>();
    }
    EvaluationScratch& scratch = *impl.scratch;
    scratch.search.Reset(values);
    if (!scratch.values.FindAll(parsed, scratch.search)) {
        return NO_RESULT;
    }
    return kovra::detail::EvaluateCondition(parsed, scratch.values, scratch.results);
} catch (...) {
    return kovra::detail::Failure(NO_RESULT);
}

const char* CzoCondition::GetTestCondition()
try {
    const kovra::detail::MemberScope scope;
    m_impl->testCondition.Reset();
    std::string text;
    if (kovra::detail::RenderCondition(m_impl->parsed, text)) {
        m_impl->testCondition.Assign(text.data(), text.size());
    }
    return m_impl->testCondition.Get();
} catch (...) {
    return kovra::detail::Failure(static_cast<const char*>(nullptr));
}
