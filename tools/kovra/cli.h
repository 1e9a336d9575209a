#ifndef KOVRA_TOOL_CLI_H
#define KOVRA_TOOL_CLI_H

// What every subcommand shares: exit statuses, messages on stderr, option parsing.

#include <string>
#include <vector>

namespace kovra_tool {

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitNo = 1;     // no match, a failing case, findings, a refused rewrite
constexpr int kExitUsage = 2;  // bad usage or a file that cannot be read or written

// One subcommand: its name, its usage line, its help text and its entry point.
struct Command {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};

// The arguments of a subcommand split into positional ones and the --flags it knows.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::vector<std::string> flags;
    bool Has(const char* flag) const;
    // The value of a "--name=value" option given as "--name="; fallback when absent.
    std::string Value(const char* prefix, const std::string& fallback) const;
};

// Splits args; an argument starting with "--" that is not among known is an error. A
// known entry ending in "=" takes a value: "--format=json". A lone "-" is positional.
// "--" ends the flags. False after printing a usage message.
bool ParseArgs(const Command& command, const std::vector<std::string>& args,
               const std::vector<std::string>& known, ParsedArgs& out);

// Prints "kovra: <text>" on stderr and returns status.
int Fail(int status, const std::string& text);
// Prints the usage line of a command with a reason and returns kExitUsage.
int UsageError(const Command& command, const std::string& reason);

// Why path names no regular file that can be opened for reading ("no such file");
// "" when it does.
std::string WhyUnreadable(const std::string& path);

// Whether path names a regular file that can be opened for reading; prints the
// message that names it when not.
bool RequireReadableFile(const std::string& path);

// Reads the whole of an input file into bytes; prints the message that names it and
// gives false when it is missing or cannot be read.
bool LoadInputFile(const std::string& path, std::string& bytes);

// Whether two texts are equal with A-Z folded, as the library compares names.
bool EqualFolded(const std::string& a, const std::string& b);
// The text with A-Z folded to a-z.
std::string Folded(const std::string& text);

}  // namespace kovra_tool

#endif
