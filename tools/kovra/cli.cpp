/*
 * Splits a subcommand's arguments into positional ones and options, reports failures on stderr and
 * reads input files. ParseArgs keeps each accepted option as its full text, and Has and Value
 * search that list later. A failure is printed where it is detected, and the caller gets false or
 * an exit status to pass on.
 */
#include "cli.h"

#include "foundation/fold.h"
#include "native_path.h"
#include "source_lines.h"
#include "suggest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kovra_tool {

bool ParsedArgs::Has(const char* flag) const
{
    for (const std::string& f : flags) {
        if (f == flag) {
            return true;
        }
    }
    return false;
}

std::string ParsedArgs::Value(const char* prefix, const std::string& fallback) const
{
    const std::string p = prefix;
    // The loop does not stop at a match, so the last one wins: --format=text --format=json gives
    // "json".
    std::string value = fallback;
    for (const std::string& f : flags) {
        if (f.compare(0, p.size(), p) == 0) {
            value = f.substr(p.size());
        }
    }
    return value;
}

bool ParseArgs(const Command& command, const std::vector<std::string>& args,
               const std::vector<std::string>& known, ParsedArgs& out)
{
    bool flagsEnded = false;
    for (const std::string& arg : args) {
        // A bare "--" is long enough to pass this test and reaches the next one. "-" and "-x" are
        // positional, as is everything after "--".
        if (flagsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            out.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            flagsEnded = true;
            continue;
        }
        bool isKnown = false;
        for (const std::string& k : known) {
            // "--format=" is matched as a prefix and accepts --format=json; an entry without the
            // final "=" must match whole.
            const bool takesValue = !k.empty() && k.back() == '=';
            isKnown = isKnown || k == arg || (takesValue && arg.compare(0, k.size(), k) == 0);
        }
        if (!isKnown) {
            std::vector<std::string> names;
            for (const std::string& k : known) {
                names.push_back(k.back() == '=' ? k.substr(0, k.size() - 1) : k);
            }
            UsageError(command, "unknown option " + arg + DidYouMean(arg.substr(0, arg.find('=')), names));
            return false;
        }
        out.flags.push_back(arg);
    }
    return true;
}

int Fail(int status, const std::string& text)
{
    std::fprintf(stderr, "kovra: %s\n", text.c_str());
    return status;
}

int UsageError(const Command& command, const std::string& reason)
{
    std::fprintf(stderr, "kovra %s: %s\nusage: %s\n", command.name, reason.c_str(), command.usage);
    return kExitUsage;
}

std::string WhyUnreadable(const std::string& path)
{
    // Chooses the overloads that report errors without throwing; a failed query counts as false.
    std::error_code error;
    if (!std::filesystem::exists(PathOfName(path), error)) {
        return "no such file";
    }
    if (!std::filesystem::is_regular_file(PathOfName(path), error)) {
        return "not a regular file";
    }
    // Opening the file is the actual permission test, as the checks above do not show whether it
    // can be read.
    std::ifstream in(path, std::ios::binary);
    return in ? std::string() : "cannot be read";
}

bool RequireReadableFile(const std::string& path)
{
    const std::string why = WhyUnreadable(path);
    if (!why.empty()) {
        Fail(kExitUsage, path + ": " + why);
        return false;
    }
    return true;
}

bool LoadInputFile(const std::string& path, std::string& bytes)
{
    if (!RequireReadableFile(path)) {
        return false;
    }
    if (!ReadWholeFile(path, bytes)) {
        Fail(kExitUsage, path + ": cannot be read");
        return false;
    }
    return true;
}

std::string Folded(const std::string& text)
{
    return kovra::detail::FoldedKey(text);
}

bool EqualFolded(const std::string& a, const std::string& b)
{
    return kovra::detail::CompareFolded(a, b) == 0;
}

}  // namespace kovra_tool
