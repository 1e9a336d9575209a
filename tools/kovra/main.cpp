// kovra: try the rules of a defaults file, look into a library tree, and check and
// format the table files before the host application reads them.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kovra/version.h>

#include "check_help.h"
#include "check_names.h"
#include "cli.h"
#include "commands.h"
#include "suggest.h"

using namespace kovra_tool;

namespace {

const Command* const kCommands[] = {
    &kPickCommand, &kParamsCommand, &kCheckCommand, &kTestCommand, &kTreeCommand, &kFmtCommand, &kDiffCommand,
};

void PrintOverview()
{
    std::printf("usage: kovra COMMAND [ARGS]\n\n"
                "Tries the rules of a defaults file, shows a library tree, and checks and\n"
                "formats table files before the host application reads them.\n\n"
                "commands:\n");
    for (const Command* command : kCommands) {
        std::printf("  %s\n", command->usage);
    }
    std::printf("\n'kovra COMMAND --help' describes a command, 'kovra help CHECK' a check of\n"
                "kovra check; 'kovra --version' prints the version.\n"
                "Exit status: 0 success; 1 the answer is no (no rule matched, a case failed,\n"
                "problems found, no MASTER table, fmt would change or refused to rewrite the\n"
                "file); 2 bad usage, a file that cannot be read or written, or an unknown\n"
                "component.\n");
}

// kovra help [--markdown] [COMMAND|CHECK], or kovra help --checks
int RunHelp(const std::vector<std::string>& args)
{
    if (args.size() == 1 && args[0] == "--checks") {
        for (std::size_t i = 0; i < kCheckNameCount; ++i) {
            std::printf("%s\n", kCheckNames[i].name);
        }
        return kExitOk;
    }
    const bool markdown = !args.empty() && args[0] == "--markdown";
    const std::vector<std::string> topics(args.begin() + (markdown ? 1 : 0), args.end());
    if (topics.empty() && !markdown) {
        PrintOverview();
        return kExitOk;
    }
    if (topics.size() != 1) {
        return Fail(kExitUsage, "help: usage: kovra help [--markdown] [COMMAND|CHECK]");
    }
    for (const Command* command : kCommands) {
        if (topics[0] == command->name && !markdown) {
            std::printf("usage: %s\n\n%s", command->usage, command->help);
            return kExitOk;
        }
    }
    if (const CheckName* check = FindCheckName(topics[0])) {
        std::printf("%s", (markdown ? CheckHelpPage(*check) : CheckHelpText(*check)).c_str());
        return kExitOk;
    }
    std::vector<std::string> topicNames;
    for (const Command* command : kCommands) {
        topicNames.push_back(command->name);
    }
    for (std::size_t i = 0; i < kCheckNameCount; ++i) {
        topicNames.push_back(kCheckNames[i].name);
    }
    return Fail(kExitUsage, "help: no command or check named " + topics[0] + DidYouMean(topics[0], topicNames));
}

bool WantsHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintOverview();
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintOverview();
        return kExitOk;
    }
    if (name == "help") {
        return RunHelp(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (name == "--version") {
        std::printf("kovra %s\n", KOVRA_VERSION_STRING);
        return kExitOk;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command* command : kCommands) {
        if (name != command->name) {
            continue;
        }
        if (WantsHelp(args)) {
            std::printf("usage: %s\n\n%s", command->usage, command->help);
            return kExitOk;
        }
        return command->run(args);
    }
    return Fail(kExitUsage, "unknown command '" + name + "' (see kovra --help)");
}
