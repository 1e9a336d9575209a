#ifndef KOVRA_TOOL_COMMANDS_H
#define KOVRA_TOOL_COMMANDS_H

// The subcommands of kovra, one file each.

#include "cli.h"

namespace kovra_tool {

extern const Command kPickCommand;
extern const Command kParamsCommand;
extern const Command kCheckCommand;
extern const Command kTestCommand;
extern const Command kTreeCommand;
extern const Command kFmtCommand;
extern const Command kDiffCommand;
extern const Command kLspCommand;
extern const Command kReportCommand;

}  // namespace kovra_tool

#endif
