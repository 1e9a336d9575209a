#ifndef KOVRA_CONDITIONS_CONDITION_INTERNALS_H
#define KOVRA_CONDITIONS_CONDITION_INTERNALS_H

// The parse inside a CzoCondition, for the component's picks, which evaluate many
// conditions against one values text and find each parameter's value once.

#include "conditions/parsed_condition.h"
#include "kovra/zo.h"

namespace kovra::detail {

struct ConditionInternals {
    static const ParsedCondition& Parsed(const CzoCondition& condition);
};

}  // namespace kovra::detail

#endif
