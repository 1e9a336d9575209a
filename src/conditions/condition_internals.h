#ifndef KOVRA_CONDITIONS_CONDITION_INTERNALS_H
#define KOVRA_CONDITIONS_CONDITION_INTERNALS_H

// The parse inside a CzoCondition, for the component's picks, which evaluate many
// conditions against one values text and find each parameter's value once; and a
// watcher told before the condition's text is replaced, for a component whose list of
// parameter names has not taken in the condition's names yet; and a count of the texts
// set, by which a pick tells at once that none of its conditions can have changed.

#include <cstddef>
#include <cstdint>

#include "conditions/parsed_condition.h"
#include "kovra/zo.h"

namespace kovra::detail {

class ConditionWatcher {
public:
    // Called by SetCondition before the text changes; may throw (the text then stays).
    virtual void ConditionChanging() = 0;

protected:
    ~ConditionWatcher() = default;
};

struct ConditionInternals {
    // The parse of the condition's current text, made now if it has not been yet.
    // Memory running out leaves it to be made again on the next call; the exception
    // passes on.
    static const ParsedCondition& Parsed(const CzoCondition& condition);
    // One watcher at most; null for none.
    static void SetWatcher(CzoCondition& condition, ConditionWatcher* watcher) noexcept;
    // Grows before any condition of the process has its text set; what was derived
    // from parses while it stayed the same is still current.
    static std::uint64_t TextsSet() noexcept;

    // The bytes a condition's state with a text of that length takes when placed: a
    // multiple of 8.
    static std::size_t PlacedSize(std::size_t textLength) noexcept;
    // The next condition made with a text on this thread builds its state at place
    // (PlacedSize bytes for that text, aligned as operator new aligns) instead of a
    // block of its own; whoever owns the place frees it after the condition is gone.
    static void PlaceNext(void* place) noexcept;
};

}  // namespace kovra::detail

#endif
