// kovra: try the rules of a defaults file, look into a library tree, and check and
// format the table files before the host application reads them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <kovra/version.h>

#include "check_help.h"
#include "check_names.h"
#include "cli.h"
#include "commands.h"
#include "native_path.h"
#include "source_lines.h"
#include "suggest.h"

using namespace kovra_tool;

namespace {

const Command* const kCommands[] = {
    &kPickCommand, &kParamsCommand, &kCheckCommand, &kTestCommand, &kTreeCommand, &kFmtCommand, &kDiffCommand,
    &kReportCommand, &kLspCommand,
};

constexpr const char* kAbout = "Tries the rules of a defaults file, shows a library tree, and checks and\n"
                               "formats table files before the host application reads them.\n";
constexpr const char* kExitStatus =
    "Exit status: 0 success; 1 the answer is no (no rule matched, a case failed,\n"
    "problems found, no MASTER table, fmt would change or refused to rewrite the\n"
    "file); 2 bad usage, a file that cannot be read or written, or an unknown\n"
    "component.\n";

void PrintOverview()
{
    std::printf("usage: kovra COMMAND [ARGS]\n\n%s\ncommands:\n", kAbout);
    for (const Command* command : kCommands) {
        std::printf("  %s\n", command->usage);
    }
    std::printf("\n'kovra COMMAND --help' describes a command, 'kovra help CHECK' a check of\n"
                "kovra check; 'kovra --version' prints the version.\n%s", kExitStatus);
}

// Text as roff shows it verbatim: backslashes escaped, no line read as a request.
std::string Roff(const std::string& text)
{
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
        lineStart = c == '\n';
    }
    return out;
}

// The manual page kovra(1), made of the help of every command and check: the synopsis
// a command a line (its name in bold), each command's help under its name, the checks.
void PrintManPage()
{
    std::string page = ".TH KOVRA 1 \"\" \"kovra " KOVRA_VERSION_STRING "\" \"User Commands\"\n"
                       ".SH NAME\nkovra \\- try, check and format the table files of a drawing library\n"
                       ".SH SYNOPSIS\n";
    for (const Command* command : kCommands) {
        const std::string usage = command->usage;
        const std::string rest = usage.substr(std::min(usage.size(), std::strlen("kovra ") + std::strlen(command->name)));
        page += ".B kovra " + std::string(command->name) + "\n" + Roff(Trimmed(rest)) + "\n.br\n";
    }
    page += ".SH DESCRIPTION\n" + Roff(kAbout);
    for (const Command* command : kCommands) {
        page += ".TP\n.B " + std::string(command->name) + "\n.nf\n" + Roff(command->usage) + "\n\n" +
                Roff(command->help) + ".fi\n";
    }
    page += ".SH CHECKS\nThe checks of kovra check; kovra help CHECK describes each.\n";
    for (std::size_t i = 0; i < kCheckNameCount; ++i) {
        page += ".IP \"\\fB" + Roff(kCheckNames[i].name) + "\\fR\"\n" + Roff(kCheckNames[i].summary) + "\n";
    }
    page += ".SH EXIT STATUS\n" + Roff(kExitStatus) + ".SH ENVIRONMENT\n.TP\n.B NO_COLOR\n"
            "When set and not empty, kovra check prints no colour on a terminal.\n";
    std::printf("%s", page.c_str());
}

// kovra help [--markdown] [COMMAND|CHECK]; kovra help --checks lists the checks (for
// completion and the docs), kovra help --man prints the manual page.
int RunHelp(const std::vector<std::string>& args)
{
    if (args.size() == 1 && args[0] == "--man") {
        PrintManPage();
        return kExitOk;
    }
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

// When each named file that exists was last written; a change of any means a re-run.
std::vector<std::filesystem::file_time_type> WrittenAt(const std::vector<std::string>& names)
{
    std::vector<std::filesystem::file_time_type> times;
    for (const std::string& name : names) {
        std::error_code error;
        times.push_back(std::filesystem::last_write_time(PathOfName(name), error));
    }
    return times;
}

// Runs the command, then again whenever one of the files it names changes, until it is
// interrupted. The times are taken after each run, so a report the run writes itself
// (test --junit FILE) does not start the next.
int Watch(const Command& command, const std::vector<std::string>& given)
{
    std::vector<std::string> args;  // without --watch, which ends with "--" as the flags do
    bool flagsEnded = false;
    for (const std::string& arg : given) {
        flagsEnded = flagsEnded || arg == "--";
        if (flagsEnded || arg != "--watch") {
            args.push_back(arg);
        }
    }
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "-") {
            return UsageError(command, "--watch needs files, not standard input");
        }
        std::error_code error;
        if (arg.compare(0, 2, "--") != 0 && std::filesystem::is_regular_file(PathOfName(arg), error)) {
            files.push_back(arg);
        }
    }
    command.run(args);
    std::fflush(stdout);
    for (auto seen = WrittenAt(files);;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const auto now = WrittenAt(files);
        if (now == seen) {
            continue;
        }
        std::printf("\n--- kovra %s: a file changed, run again\n", command.name);
        command.run(args);
        std::fflush(stdout);
        seen = WrittenAt(files);
    }
}

bool WantsHelp(const std::vector<std::string>& args)
{
    // A "--" ends the search: in `kovra fmt -- --help` the --help stays an ordinary argument and
    // is handed to the command.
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
        const bool watchable = command == &kCheckCommand || command == &kTestCommand;
        const auto flagsEnd = std::find(args.begin(), args.end(), "--");
        if (watchable && std::find(args.begin(), flagsEnd, "--watch") != flagsEnd) {
            return Watch(*command, args);
        }
        return command->run(args);
    }
    std::vector<std::string> names{"help"};
    for (const Command* command : kCommands) {
        names.push_back(command->name);
    }
    const std::string closest = ClosestName(name, names);
    return Fail(kExitUsage, "unknown command '" + name + "' (" +
                (closest.empty() ? std::string() : "did you mean " + closest + "? ") + "see kovra --help)");
}
