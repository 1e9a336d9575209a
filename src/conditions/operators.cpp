#include "conditions/operators.h"

#include <cstring>

#include "kovra/zo.h"

namespace {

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

int OperatorLevel(const char* text)
{
    if (IsOperatorOfClass(text, OPERATOR_LOGICAL)) {
        return 1;
    }
    return IsOperatorOfClass(text, OPERATOR_COMPARISON) ? 2 : 0;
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

int CompareOperatorLevel(const char* a, const char* b)
{
    const int levelA = OperatorLevel(a);
    const int levelB = OperatorLevel(b);
    if (levelA == 0 || levelB == 0) {
        return kNoOperatorLevel;
    }
    return levelA - levelB;
}

}  // namespace kovra::detail
