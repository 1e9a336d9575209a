#ifndef KOVRA_COMPONENTS_RULE_PICKER_H
#define KOVRA_COMPONENTS_RULE_PICKER_H

// Choosing the first rule that holds for a values text, with each exactly spelled
// parameter's value found once for all the rules tried, though every rule gets what
// its own Result would give it.
//
// The picker keeps a plan: each rule's parse (which stays where it is while the rule
// lives, whatever text it is given) and, for each of the rule's parameters, the number
// of its spelling among all the rules' distinct spellings. The plan is made again when
// a rule is inserted or deleted or any rule's condition has been parsed anew (a text
// set anew is parsed when the plan is checked). Its
// buffers are kept from one pick to the next, so a pick allocates nothing once they
// have grown to the component's size.

#include <cstdint>
#include <memory>
#include <vector>

#include "conditions/condition_evaluation.h"
#include "conditions/parsed_condition.h"
#include "conditions/values_cache.h"
#include "conditions/values_text.h"
#include "kovra/kovra.h"

namespace kovra::detail {

class RulePicker {
public:
    using Rules = std::vector<std::unique_ptr<CKovraComponentItem>>;

    // The first rule whose condition evaluates to anything but 0.0 or NO_RESULT for
    // the values text (not null); null when none does.
    CKovraComponentItem* FirstMatch(const Rules& rules, const char* values);
    // The same pick for values read once (not null values), whose cache it fills.
    CKovraComponentItem* FirstMatch(const Rules& rules, ValuesCache& values);
    // To be called whenever a rule is inserted or deleted.
    void RulesChanged() { m_plan.clear(); }

private:
    struct PlannedRule {
        const ParsedCondition* parsed;
        std::uint64_t generation;  // of the parse the spellings were numbered for
        std::size_t firstSpelling;  // of its parameters in m_spellingOf
    };
    // The value of one spelling in the current pick, found when first asked for.
    struct Spelling {
        std::uint64_t pick = 0;  // the pick it was looked for in
        bool found = false;
        ParameterValue value;
        std::uint64_t hash = 0;  // ValuesCache::HashName of the spelling
    };

    template <class Lookup>
    class RuleValues;
    template <class Lookup>
    CKovraComponentItem* Pick(const Rules& rules, Lookup lookup);

    bool IsPlanCurrent(const Rules& rules) const;
    void MakePlan(const Rules& rules);

    std::vector<PlannedRule> m_plan;
    std::vector<Spelling> m_spellings;
    std::vector<Spelling*> m_spellingOf;  // per rule parameter, its spelling's entry
    std::uint64_t m_pick = 0;
    ValuesSearch m_search;
    std::vector<double> m_results;  // by node of the rule being evaluated
};

}  // namespace kovra::detail

#endif
