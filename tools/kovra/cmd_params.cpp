// kovra params: the parameters a component asks for.

#include <cstdio>

#include "commands.h"
#include "defaults_file.h"

namespace kovra_tool {

namespace {

// Each step before the loop can end the run with kExitUsage, so no parameter is printed unless the
// arguments, the file and the component all proved good.
int RunParams(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kParamsCommand, args, {}, parsed)) {
        return kExitUsage;
    }
    // Exactly two: a surplus argument is a usage error just like an absent one, whereas kovra pick
    // takes further arguments as values.
    if (parsed.positional.size() != 2) {
        return UsageError(kParamsCommand, "needs a defaults file and a component");
    }
    DefaultsFile defaults;
    if (!LoadDefaults(parsed.positional[0], defaults)) {
        return kExitUsage;
    }
    const CKovraComponent* component = RequireComponent(defaults, parsed.positional[1]);
    if (!component) {
        return kExitUsage;
    }
    // A component without parameters prints nothing and still ends with kExitOk.
    for (int i = 0; i < component->GetParameterCount(); ++i) {
        std::printf("%s\n", component->GetParameter(i));
    }
    return kExitOk;
}

}  // namespace

const Command kParamsCommand = {
    "params",
    "kovra params DEFAULTS COMPONENT",
    "Lists the parameters that COMPONENT's rules use, one a line, in the order the\n"
    "host application is told them: the order they first appear in the rules, each\n"
    "with the spelling first met. A values text must spell them exactly so.\n\n"
    "Exit status: 0 success, 2 bad usage, an unreadable file or an unknown component.\n",
    RunParams,
};

}  // namespace kovra_tool
