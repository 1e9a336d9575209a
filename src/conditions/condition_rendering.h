#ifndef KOVRA_CONDITIONS_CONDITION_RENDERING_H
#define KOVRA_CONDITIONS_CONDITION_RENDERING_H

#include <string>

#include "conditions/parsed_condition.h"

namespace kovra::detail {

// The canonical text of the condition, written into out in one in-order walk with its
// own stack: operands separated from their operator by single spaces, numbers with two
// decimals, brackets only around a logical operator under a comparison. False (out
// unspecified) for an empty condition, an operator without two operands or a leaf of
// no kind.
bool RenderCondition(const ParsedCondition& parsed, std::string& out);

}  // namespace kovra::detail

#endif
