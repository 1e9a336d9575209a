#ifndef KOVRA_TOOL_SUGGEST_H
#define KOVRA_TOOL_SUGGEST_H

// "Did you mean": the known name closest to a name that is not known.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

// The edits (a character added, dropped, changed, or two swapped) that turn a into b,
// A-Z folded; stops counting past limit.
std::size_t EditDistance(const std::string& a, const std::string& b, std::size_t limit);

// The one candidate closest to name, when close enough to be a slip (an edit for up
// to four characters, two for longer names); "" when none is, or when two are as close.
std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates);

// " (did you mean X?)" for the closest candidate; "" when none is close.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace kovra_tool

#endif
