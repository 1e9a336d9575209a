#ifndef KOVRA_TOOL_UNIFIED_DIFF_H
#define KOVRA_TOOL_UNIFIED_DIFF_H

// A unified diff of two texts, line by line, as `diff -u` shows one.

#include <string>

namespace kovra_tool {

// The diff from before to after with three lines of context, headed by the two names;
// "" when the texts are equal. Line ends count: a line that only changes its line end
// is shown removed and added, and a note above the headers says so.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeName,
                        const std::string& afterName);

}  // namespace kovra_tool

#endif
