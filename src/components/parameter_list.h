#ifndef KOVRA_COMPONENTS_PARAMETER_LIST_H
#define KOVRA_COMPONENTS_PARAMETER_LIST_H

// The distinct parameter names a component's rules use, in order of first arrival.
// Names equal under A-Z folding count once, spelled as the first of them arrived.
//
// A condition added is taken in when the list is first read, so that reading a
// registry parses no condition: until then the list keeps the conditions in order of
// arrival and watches each, so that one whose text is about to be replaced is taken in
// first, with the names it had when it arrived.

#include <string>
#include <unordered_set>
#include <vector>

#include "conditions/condition_internals.h"
#include "foundation/owned_text.h"

class CzoCondition;

namespace kovra::detail {

class ParameterList final : public ConditionWatcher {
public:
    ParameterList() = default;
    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;
    ParameterList(ParameterList&&) = delete;
    // Stops watching what this list waited for; the other's waiting conditions come along.
    ParameterList& operator=(ParameterList&& other) noexcept;
    ~ParameterList() = default;

    // Appends every name of the condition that the list does not hold yet, now.
    void Merge(const CzoCondition& condition);
    // The same, once the list is read; the condition must outlive the list or Clear.
    // Memory for the wait is reserved here (may throw, nothing changed then).
    void Add(CzoCondition& condition);
    // Forgets every name and every waiting condition; they must still be alive.
    void Clear() noexcept;

    // These take in what waits first: memory running out throws, and the list is left
    // with what it took in so far, the rest still waiting.
    int Count() const;
    // The name at a 0-based position; null when out of range.
    const char* Get(int index) const;
    // Whether an equal name (A-Z folded) is listed; false for null.
    bool Contains(const char* name) const;

    void ConditionChanging() override { TakeInWaiting(); }

private:
    void TakeInWaiting() const;
    void StopWatching() noexcept;

    // Mutable: reading takes in what waits, as a lookup builds its index on first use.
    mutable std::vector<CzoCondition*> m_waiting;  // in order of arrival
    mutable std::vector<OwnedText> m_names;
    mutable std::unordered_set<std::string> m_folded;
};

}  // namespace kovra::detail

#endif
