#ifndef KOVRA_COMPONENTS_RULE_PICKER_H
#define KOVRA_COMPONENTS_RULE_PICKER_H

// Choosing the first rule that holds for a values text, with each exactly spelled
// parameter's value found once for all the rules tried, though every rule gets what
// its own Result would give it. The buffers are kept from one pick to the next, so a
// pick allocates nothing once they have grown to the component's size.

#include <memory>
#include <vector>

#include "conditions/parsed_condition.h"
#include "conditions/values_text.h"
#include "kovra/kovra.h"

namespace kovra::detail {

class RulePicker {
public:
    // The first rule whose condition evaluates to anything but 0.0 or NO_RESULT for
    // the values text (not null); null when none does.
    CKovraComponentItem* FirstMatch(const std::vector<std::unique_ptr<CKovraComponentItem>>& rules,
                                    const char* values);

private:
    double RuleResult(const ParsedCondition& parsed);

    SharedValues m_values;
    std::vector<ParameterValue> m_ruleValues;  // one rule's, by its parameter index
    std::vector<double> m_results;             // one per node of the rule's condition
};

}  // namespace kovra::detail

#endif
