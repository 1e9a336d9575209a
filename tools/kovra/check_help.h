#ifndef KOVRA_TOOL_CHECK_HELP_H
#define KOVRA_TOOL_CHECK_HELP_H

// The help of one check of `kovra check`: as `kovra help CHECK` prints it, and as the
// page of the docs that SARIF's helpUri links (docs/checks/CHECK.md, generated so).

#include <string>

#include "check_names.h"

namespace kovra_tool {

// What the check means, an example and the fix, as text for a terminal.
std::string CheckHelpText(const CheckName& check);
// The same as a Markdown page.
std::string CheckHelpPage(const CheckName& check);

}  // namespace kovra_tool

#endif
