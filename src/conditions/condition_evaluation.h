#ifndef KOVRA_CONDITIONS_CONDITION_EVALUATION_H
#define KOVRA_CONDITIONS_CONDITION_EVALUATION_H

#include "conditions/condition_tree.h"

namespace kovra::detail {

// The value of the tree with the values its parameter leaves hold: 1.0 or 0.0 for a
// test, a leaf's number, or NO_RESULT; NO_RESULT for an empty tree. The walk keeps its
// own stack, so no depth of nesting can overflow the call stack.
double EvaluateConditionTree(const ConditionTree& tree);

}  // namespace kovra::detail

#endif
