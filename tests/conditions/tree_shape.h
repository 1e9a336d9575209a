#ifndef KOVRA_TESTS_CONDITIONS_TREE_SHAPE_H
#define KOVRA_TESTS_CONDITIONS_TREE_SHAPE_H

// Writes parsed conditions as S-expressions, so tests can state whole trees:
// «[Size] >= 2» is "(>= [Size] 2)". Leaves: [name], "text", a number (%.17g), BLANK,
// ? for no kind, #<type> for any other combination of kind bits. The tokens are
// unambiguous, since a name holds no "]" and a string no double quote.

#include <string>

#include "condition_tree.h"

namespace kovra::test {

std::string DescribeLeaf(const CzoConditionTreeNode& node);

// The whole condition tree; "" when it is empty.
std::string TreeShape(const detail::ConditionTree& tree);

// The parameter list: each distinct name as first spelled, with the pre-order numbers
// of all its leaves, e.g. "Size@1,3 Type@4".
std::string ParameterList(const detail::ConditionTree& tree);

}  // namespace kovra::test

#endif
