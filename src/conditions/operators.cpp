/*
 * Recognises operators in two ways: as a whole text compared with the vocabulary tables, and at a
 * position inside a longer text, from at most two characters. The second way yields the
 * enumeration value, from which the text and length can be had again.
 */
#include "conditions/operators.h"

#include <cstring>

#include "kovra/zo.h"

namespace {

using kovra::detail::ConditionOperator;

template <std::size_t N>
bool IsIn(const char* const (&table)[N], const char* text)
{
    for (const char* entry : table) {
        if (std::strcmp(entry, text) == 0) {
            return true;
        }
    }
    return false;
}

// The comparison starting with c, given the character after it (0 past the end).
bool ComparisonAt(char c, char next, ConditionOperator& op)
{
    // op may be written even when the result is false, as for a lone "=", so callers may read it
    // only after true.
    switch (c) {
    case '=':
        op = ConditionOperator::Equal;
        return next == '=';
    case '!':
        op = ConditionOperator::NotEqual;
        return next == '=';
    case '>':
        op = next == '=' ? ConditionOperator::GreaterOrEqual : ConditionOperator::Greater;
        return true;
    case '<':
        op = next == '=' ? ConditionOperator::LessOrEqual : ConditionOperator::Less;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool IsOperator(const char* text)
{
    return IsOperatorOfClass(text, OPERATOR_LOGICAL) ||
           IsOperatorOfClass(text, OPERATOR_COMPARISON);
}

bool IsOperatorOfClass(const char* text, int operatorClass)
{
    if (!text) {
        return false;
    }
    switch (operatorClass) {
    case OPERATOR_LOGICAL:
        return IsIn(LOGICAL_OPERATORS, text);
    case OPERATOR_COMPARISON:
        return IsIn(COMPARISON_OPERATORS, text);
    default:
        return false;
    }
}

namespace kovra::detail {

const char* OperatorText(ConditionOperator op)
{
    // Indexed by the enumeration value, so both orders must stay the same: GreaterOrEqual is 4 and
    // gives ">=".
    static const char* const texts[] = {"&&", "||", "==", "!=", ">=", "<=", ">", "<"};
    return texts[static_cast<int>(op)];
}

std::size_t OperatorLength(ConditionOperator op)
{
    // The parser adds this to the operator's position to find the right operand: in «[Size] >= 2»
    // it starts at 7 + 2 = 9.
    return op == ConditionOperator::Greater || op == ConditionOperator::Less ? 1 : 2;
}

bool IsLogical(ConditionOperator op)
{
    return op == ConditionOperator::And || op == ConditionOperator::Or;
}

bool OperatorAt(const char* text, std::size_t at, std::size_t end, int operatorClass,
                ConditionOperator& op)
{
    if (at >= end) {
        return false;
    }
    const char c = text[at];
    // A character at or past end is not looked at: in "a>=2" with at 1 and end 2 the result is
    // Greater, not GreaterOrEqual.
    const char next = at + 1 < end ? text[at + 1] : '\0';
    if (operatorClass == OPERATOR_LOGICAL) {
        if ((c == '&' || c == '|') && next == c) {
            op = c == '&' ? ConditionOperator::And : ConditionOperator::Or;
            return true;
        }
        return false;
    }
    // Any class other than the logical one is treated as comparison here, while IsOperatorOfClass
    // rejects unknown classes.
    return ComparisonAt(c, next, op);
}

}  // namespace kovra::detail
