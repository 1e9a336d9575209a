#ifndef KOVRA_COMPONENTS_RULE_PICKER_H
#define KOVRA_COMPONENTS_RULE_PICKER_H

// Choosing the first rule that holds for a values text, through the component's rules
// compiled for picking (compiled_rules.h), with each exactly spelled parameter's value
// found once per pick for all the rules.
//
// The first pick after the rules change tries them one by one, as each rule's Result
// would, so that a component picked from once (a registry read to pick once from each
// of its components, a rule edited between picks) pays for no form; the second makes
// the compiled form. It is kept with the
// parse of each rule it was made from (which stays where it is while the rule lives)
// and that parse's generation. It is made again when a rule is inserted or deleted or
// any rule's condition has been parsed anew (a text set anew, through the rule or its
// condition, is parsed when the form is checked); the rules are checked only when some
// condition of the process has had its text set since they last were. Its buffers are kept from one pick
// to the next, so a pick allocates nothing once they have grown to the component's
// size.
//
// Values read once are looked up once for the form: the picker keeps the values of
// its spellings with the reading they came from, and the values object keeps them
// with the form's key, so picking again with the same values object and component,
// one values object across components or one component across values objects, finds
// them kept on one side or the other.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "components/compiled_rules.h"
#include "components/pick_doubt.h"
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
    // The same pick for a values text with whether a trace of it would find it
    // doubtful, decided from the values the pick read; doubtful is left empty when the
    // pick went rule by rule, without a form.
    CKovraComponentItem* FirstMatch(const Rules& rules, const char* values, std::optional<bool>& doubtful);
    // The same for values read once (not null values).
    CKovraComponentItem* FirstMatch(const Rules& rules, ValuesCache& values, std::optional<bool>& doubtful);
    // To be called whenever a rule is inserted or deleted: drops the compiled form.
    void RulesChanged() noexcept;

private:
    struct CompiledRule {
        const ParsedCondition* parsed;
        std::uint64_t generation;  // of the parse the form was compiled from
    };

    bool IsCurrent(const Rules& rules);
    // Whether the compiled form is there and current, made now unless this is the
    // first pick since the rules changed.
    bool FormReady(const Rules& rules);
    void Compile(const Rules& rules);
    CKovraComponentItem* Picked(const Rules& rules, const std::vector<SlotValue>& values);
    // Fills m_values from the values text, through m_search.
    void ReadSlots(const char* values);
    // The values of the form's spellings in values, found or kept.
    const std::vector<SlotValue>& SlotValues(ValuesCache& values);
    template <class Values>
    CKovraComponentItem* RuleByRule(const Rules& rules, Values& values);

    std::vector<CompiledRule> m_compiledFrom;
    std::uint64_t m_textsSet = 0;  // ConditionInternals::TextsSet when last found current
    std::unique_ptr<CompiledRules> m_compiled;  // null until the first pick
    ValuesSearch m_search;
    std::uint64_t m_formKey = 0;  // a ValuesCache::NewKey for the form's list of spellings
    std::vector<SlotValue> m_values;  // by slot of the compiled form
    ValuesCache::Reading m_valuesFrom;  // the reading m_values holds, if any
    bool m_pickedSinceChange = false;
    FoundValues m_found;  // of the rule tried, picking rule by rule
    std::vector<double> m_results;
    FormPickDoubt m_doubt;  // prepared for m_compiled
};

}  // namespace kovra::detail

#endif
