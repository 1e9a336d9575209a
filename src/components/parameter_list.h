#ifndef KOVRA_COMPONENTS_PARAMETER_LIST_H
#define KOVRA_COMPONENTS_PARAMETER_LIST_H

// The distinct parameter names a component's rules use, in order of first arrival.
// Names equal under A-Z folding count once, spelled as the first of them arrived.
//
// A rule appended at the end of the rules is taken in when the list is first read, so
// that reading a registry parses no condition: until then the waiting rules are the
// last ones (their order of arrival), and the list watches their conditions, so that
// one whose text is about to be replaced is taken in first, with the names it had when
// it arrived. A rule inserted anywhere else is taken in at once, after those waiting.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "conditions/condition_internals.h"
#include "foundation/owned_text.h"
#include "kovra/kovra.h"

namespace kovra::detail {

class ParameterList final : public ConditionWatcher {
public:
    using Rules = std::vector<std::unique_ptr<CKovraComponentItem>>;

    // The list of the component whose rules these are; they must outlive it.
    explicit ParameterList(const Rules& rules) : m_rules(rules) {}
    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;
    // Takes the other's names; the other has no rules waiting. Stops watching this one's.
    ParameterList& operator=(ParameterList&& other) noexcept;
    ~ParameterList() = default;

    // Appends every name of the condition that the list does not hold yet, now, after
    // those of the rules waiting.
    void Merge(const CzoCondition& condition);
    // The rule about to be appended at the end of the rules waits, to be taken in
    // when the list is read.
    void AddLast(CzoCondition& condition) noexcept;
    // Forgets every name and every waiting rule; the rules must still be there.
    void Clear() noexcept;

    // These take in the rules waiting first: memory running out throws, and the list
    // is left with what it took in so far, the rest still waiting.
    int Count() const;
    // The name at a 0-based position; null when out of range.
    const char* Get(int index) const;
    // Whether an equal name (A-Z folded) is listed; false for null.
    bool Contains(const char* name) const;

    void ConditionChanging() override { TakeInWaiting(); }

private:
    struct Names;
    static void MergeInto(const CzoCondition& condition, std::unique_ptr<Names>& names);
    void TakeInWaiting() const;
    void StopWatching() noexcept;
    CzoCondition& Waiting(std::size_t nth) const;  // 0: the first to arrive

    struct Names {
        std::vector<OwnedText> list;
        std::unordered_set<std::string> folded;
    };

    const Rules& m_rules;
    // Mutable: reading takes in what waits, as a lookup builds its index on first use.
    mutable std::size_t m_waiting = 0;  // the last rules
    // Made with the first name: a registry holds many components whose list is never read.
    mutable std::unique_ptr<Names> m_names;
};

}  // namespace kovra::detail

#endif
