#ifndef KOVRA_CONDITIONS_OPERATORS_H
#define KOVRA_CONDITIONS_OPERATORS_H

// The eight operators as an enumeration, so that parsing, evaluation and rendering
// compare small numbers instead of texts.

#include <cstddef>
#include <cstdint>

namespace kovra::detail {

// In the order of the vocabulary: the logical ones, then the comparisons with each
// two-character form before the one-character form that begins it.
enum class ConditionOperator : std::uint8_t {
    And,
    Or,
    Equal,
    NotEqual,
    GreaterOrEqual,
    LessOrEqual,
    Greater,
    Less,
};

// The operator's text ("&&", ">=", ...).
const char* OperatorText(ConditionOperator op);
// 1 or 2.
std::size_t OperatorLength(ConditionOperator op);
bool IsLogical(ConditionOperator op);

// The operator of that class (OPERATOR_LOGICAL or OPERATOR_COMPARISON) that starts at
// text[at] and ends at or before end, the earlier vocabulary entry winning; false when
// none does.
bool OperatorAt(const char* text, std::size_t at, std::size_t end, int operatorClass,
                ConditionOperator& op);

}  // namespace kovra::detail

#endif
