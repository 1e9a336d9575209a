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

}  // namespace kovra_tool

#endif
