#ifndef KOVRA_CONDITIONS_OPERATORS_H
#define KOVRA_CONDITIONS_OPERATORS_H

// Operator levels, used to decide where a rendered condition needs brackets.

namespace kovra::detail {

// What the level comparison gives when either text is not an operator.
inline constexpr int kNoOperatorLevel = -9999;

// Level of a minus level of b (logical 1, comparison 2): 0 for the same class, -1 when
// a is logical and b a comparison, +1 the other way about; kNoOperatorLevel when
// either is null or not an operator.
int CompareOperatorLevel(const char* a, const char* b);

}  // namespace kovra::detail

#endif
