/*
 * Puts the values of a condition's parameters into one vector by parameter index, from a text
 * search or a cache, for Get to hand to the evaluation.
 */
#include "conditions/condition_evaluation.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {

bool FoundValues::FindAll(const ParsedCondition& parsed, ValuesSearch& search)
{
    const std::size_t count = parsed.GetParameterCount();
    // The vector only grows, so entries at count and beyond can be left over from a condition with
    // more parameters.
    if (m_values.size() < count) {
        m_values.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!search.Find(parsed.GetParameterSpelling(i), m_values[i])) {
            return false;
        }
    }
    return true;
}

bool FoundValues::FindAll(const ParsedCondition& parsed, ValuesCache& values)
{
    const std::size_t count = parsed.GetParameterCount();
    if (m_values.size() < count) {
        m_values.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view spelling = parsed.GetParameterSpelling(i);
        const ParameterValue* found = values.Find(spelling, ValuesCache::HashName(spelling));
        if (!found) {
            return false;
        }
        m_values[i] = *found;
    }
    return true;
}

}  // namespace kovra::detail
