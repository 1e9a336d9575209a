#include "components/rule_picker.h"

#include <string_view>
#include <unordered_map>

#include "conditions/condition_internals.h"

namespace kovra::detail {

// One rule's parameters, looked up among the spellings of the pick as evaluation
// asks for them; lookup(name, spelling) finds a spelling's value where the pick reads
// its values from.
template <class Lookup>
class RulePicker::RuleValues {
public:
    RuleValues(RulePicker& picker, const PlannedRule& rule, Lookup& lookup)
        : m_picker(picker),
          m_rule(rule),
          m_spellings(picker.m_spellingOf.data() + rule.firstSpelling),
          m_lookup(lookup)
    {
    }

    const ParameterValue* Get(std::size_t parameter)
    {
        Spelling& spelling = *m_spellings[parameter];
        if (spelling.pick != m_picker.m_pick) {
            spelling.pick = m_picker.m_pick;
            spelling.found = m_lookup(m_rule.parsed->GetParameterSpelling(parameter), spelling);
        }
        return spelling.found ? &spelling.value : nullptr;
    }

    // Whether every parameter has a usable value, as Result asks before it evaluates:
    // the evaluation does not reach a parameter under an operator that lacks an
    // operand, and a blank operand above it can still decide.
    bool AllFound()
    {
        for (std::size_t i = 0; i < m_rule.parsed->GetParameterCount(); ++i) {
            if (!Get(i)) {
                return false;
            }
        }
        return true;
    }

private:
    RulePicker& m_picker;
    const PlannedRule& m_rule;
    Spelling* const* m_spellings;  // the rule's, by parameter index
    Lookup& m_lookup;
};

bool RulePicker::IsPlanCurrent(const Rules& rules) const
{
    if (m_plan.size() != rules.size()) {
        return false;
    }
    // Through the accessor, which parses a condition whose text was set anew.
    for (std::size_t i = 0; i < m_plan.size(); ++i) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(rules[i]->GetCondition());
        if (&parsed != m_plan[i].parsed || parsed.GetGeneration() != m_plan[i].generation) {
            return false;
        }
    }
    return true;
}

void RulePicker::MakePlan(const Rules& rules)
{
    // Made aside and then taken over, so that running out of memory part-way leaves no
    // plan that looks current.
    std::vector<PlannedRule> plan;
    std::vector<std::size_t> numberOf;  // per rule parameter
    std::unordered_map<std::string_view, std::size_t> numbers;
    for (const auto& rule : rules) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(rule->GetCondition());
        plan.push_back({&parsed, parsed.GetGeneration(), numberOf.size()});
        for (std::size_t i = 0; i < parsed.GetParameterCount(); ++i) {
            const auto number = numbers.emplace(parsed.GetParameterSpelling(i), numbers.size());
            numberOf.push_back(number.first->second);
        }
    }
    // Stamps of picks before this plan must not match: fresh entries start at 0.
    std::vector<Spelling> spellings(numbers.size());
    for (const auto& number : numbers) {
        spellings[number.second].hash = ValuesCache::HashName(number.first);
    }
    std::vector<Spelling*> spellingOf;
    spellingOf.reserve(numberOf.size());
    for (std::size_t number : numberOf) {
        spellingOf.push_back(&spellings[number]);
    }
    m_plan = std::move(plan);
    m_spellings = std::move(spellings);  // the entries stay where they are
    m_spellingOf = std::move(spellingOf);
    m_pick = 0;
}

// A rule holds as its Result would make it hold: an empty condition always does. A
// parameter without a usable value makes Result NO_RESULT. HoldsCondition reads values
// only as far as its evaluation reaches them, which decides every rule whose values
// are all there; a rule it finds holding holds only once its other values are found.
template <class Lookup>
CKovraComponentItem* RulePicker::Pick(const Rules& rules, Lookup lookup)
{
    if (!IsPlanCurrent(rules)) {
        MakePlan(rules);
    }
    ++m_pick;
    for (std::size_t i = 0; i < m_plan.size(); ++i) {
        const PlannedRule& rule = m_plan[i];
        RuleValues<Lookup> ruleValues(*this, rule, lookup);
        if (rule.parsed->IsIncomplete()) {
            continue;  // its Result is NO_RESULT
        }
        if (rule.parsed->IsEmpty() ||
            (HoldsCondition(*rule.parsed, ruleValues, m_results) && ruleValues.AllFound())) {
            return rules[i].get();
        }
    }
    return nullptr;
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, const char* values)
{
    m_search.Reset(values);
    return Pick(rules, [this](std::string_view name, Spelling& spelling) {
        return m_search.Find(name, spelling.value);
    });
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, ValuesCache& values)
{
    return Pick(rules, [&values](std::string_view name, Spelling& spelling) {
        const ParameterValue* found = values.Find(name, spelling.hash);
        if (found) {
            spelling.value = *found;
        }
        return found != nullptr;
    });
}

}  // namespace kovra::detail
