#include "components/rule_picker.h"

#include "conditions/condition_evaluation.h"
#include "conditions/condition_internals.h"

namespace kovra::detail {
namespace {

const ParsedCondition& ParsedOf(CKovraComponentItem& rule)
{
    return ConditionInternals::Parsed(rule.GetCondition());
}

}  // namespace

CKovraComponentItem* RulePicker::FirstMatch(
    const std::vector<std::unique_ptr<CKovraComponentItem>>& rules, const char* values)
{
    std::size_t names = 0;
    for (const auto& rule : rules) {
        names += ParsedOf(*rule).GetParameterCount();
    }
    m_values.Reset(values, names);
    for (const auto& rule : rules) {
        const double result = RuleResult(ParsedOf(*rule));
        if (result != 0.0 && result != NO_RESULT) {
            return rule.get();
        }
    }
    return nullptr;
}

// As CzoCondition::Result: an empty condition gives 1.0, a parameter without a usable
// value NO_RESULT.
double RulePicker::RuleResult(const ParsedCondition& parsed)
{
    if (parsed.IsEmpty()) {
        return 1.0;
    }
    const std::size_t count = parsed.GetParameterCount();
    if (m_ruleValues.size() < count) {
        m_ruleValues.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const ParameterValue* value =
            m_values.Find(parsed.GetParameterSpelling(i), parsed.GetSpellingHash(i));
        if (!value) {
            return NO_RESULT;
        }
        m_ruleValues[i] = *value;
    }
    return EvaluateCondition(parsed, m_ruleValues.data(), m_results);
}

}  // namespace kovra::detail
