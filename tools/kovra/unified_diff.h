#ifndef KOVRA_TOOL_UNIFIED_DIFF_H
#define KOVRA_TOOL_UNIFIED_DIFF_H

// A unified diff of two texts, line by line, as `diff -u` shows one.

#include <string>
#include <string_view>
#include <vector>

namespace kovra_tool {

// The lines of a text with their line ends, so that a changed line end is a changed line.
std::vector<std::string_view> SplitKeepingEnds(const std::string& text);

// The diff from before to after with three lines of context, headed by the two names;
// "" when the texts are equal. Line ends count: a line that only changes its line end
// is shown removed and added, and a note above the headers says so.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeName,
                        const std::string& afterName);

}  // namespace kovra_tool

#endif
