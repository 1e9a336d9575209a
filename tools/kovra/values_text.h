#ifndef KOVRA_TOOL_VALUES_TEXT_H
#define KOVRA_TOOL_VALUES_TEXT_H

// The library's pick trace in words: what each parameter got from the values text,
// why a rule was passed over, and what in the values text no rule asks for. The trace
// decides; these only phrase it.

#include <string>
#include <vector>

#include "kovra/pick_trace.h"

namespace kovra_tool {

// A traced pick with the texts it was made from.
struct TracedPick {
    const CKovraComponent* component = nullptr;
    std::string values;
    CKovraPickTrace trace;
};

// Traces the pick once; false, after a message, when the library cannot.
bool TracePick(const CKovraComponent& component, const std::string& values, int flags, TracedPick& out);

// The value as written after its "=" (a string with its quotes); "" when there is none.
std::string WrittenValue(const TracedPick& pick, int value);

// Why the value cannot be used, or what is odd about it (a bare word, a number
// followed by text); "" for a plain value.
std::string DescribeValue(const TracedPick& pick, int value);

// Why a rule tried does not hold, for a rule whose result is NO_RESULT.
std::string WhyNoResult(const TracedPick& pick, int rule);

// The warnings about the values text itself: pieces without "=", names no rule asks
// for (with the closest one), and values that are read otherwise than written.
std::vector<std::string> ValuesWarnings(const TracedPick& pick);

}  // namespace kovra_tool

#endif
