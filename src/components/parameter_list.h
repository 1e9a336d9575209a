#ifndef KOVRA_COMPONENTS_PARAMETER_LIST_H
#define KOVRA_COMPONENTS_PARAMETER_LIST_H

// The distinct parameter names a component's rules use, in order of first arrival.
// Names equal under A-Z folding count once, spelled as the first of them arrived.

#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/owned_text.h"

class CzoCondition;

namespace kovra::detail {

class ParameterList {
public:
    // Appends every name of the condition that the list does not hold yet.
    void Merge(const CzoCondition& condition);
    void Clear();

    int Count() const { return static_cast<int>(m_names.size()); }
    // The name at a 0-based position; null when out of range.
    const char* Get(int index) const;
    // Whether an equal name (A-Z folded) is listed; false for null.
    bool Contains(const char* name) const;

private:
    std::vector<OwnedText> m_names;
    std::unordered_set<std::string> m_folded;
};

}  // namespace kovra::detail

#endif
