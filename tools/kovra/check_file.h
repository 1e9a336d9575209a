#ifndef KOVRA_TOOL_CHECK_FILE_H
#define KOVRA_TOOL_CHECK_FILE_H

// Everything `kovra check` finds in one table file, from the file's bytes.

#include <string>

#include "finding_reports.h"

namespace kovra_tool {

// Checks the bytes of a file into report, shown in messages by shown. The tree's
// expansion is checked by building it from expansionPath as the host does, unless
// that is empty (the bytes then need not be a file's).
void CheckBytes(const std::string& shown, const std::string& bytes, const std::string& expansionPath,
                FileReport& report);

// The bytes with every fix applied as `kovra check --fix` applies them: a fix can bring
// out a finding that the mistake it fixed explained (an "and" hides the rest of its
// condition), so the fixed text is checked and fixed again, a few passes at most.
// applied receives the findings whose fixes were applied, pass after pass.
std::string FixAll(const std::string& shown, const std::string& bytes, std::vector<Finding> findings,
                   std::vector<Finding>& applied);

}  // namespace kovra_tool

#endif
