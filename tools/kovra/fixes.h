#ifndef KOVRA_TOOL_FIXES_H
#define KOVRA_TOOL_FIXES_H

// Applying the fixes of `kovra check` findings to a file's bytes.

#include <string>
#include <vector>

#include "findings.h"

namespace kovra_tool {

// Where each physical line starts in the bytes, counted as the reader counts lines.
std::vector<std::size_t> LineStarts(const std::string& bytes);

// The bytes with the fix of every finding that has one applied, "\n" in the inserted
// text written as the file's line end. A fix whose text no longer stands where it
// says, or that overlaps one applied before it, is left out. applied receives the
// findings whose fixes were applied, in the order of the file.
std::string ApplyFixes(const std::string& bytes, const std::vector<Finding>& findings,
                       std::vector<const Finding*>& applied);

}  // namespace kovra_tool

#endif
