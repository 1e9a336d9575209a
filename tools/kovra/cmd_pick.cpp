// kovra pick: the drawing file a component's rules select for some values.

#include <cstdio>
#include <set>

#include "commands.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "values_text.h"

namespace kovra_tool {

namespace {

// The values text from the arguments after the component: joined with ", ", so
// each assignment may be given as an argument of its own.
std::string JoinValues(const std::vector<std::string>& positional)
{
    std::string values;
    // Arguments 0 and 1 are the defaults file and the component. The arguments Size=4 and
    // Type="Gate" become Size=4, Type="Gate", with no separator before the first one.
    for (std::size_t i = 2; i < positional.size(); ++i) {
        values += (i > 2 ? ", " : "") + positional[i];
    }
    return values;
}

// Prints the rule's condition as the library renders it and, where that rendering drops
// brackets the grouping needs (it shows "[A] && ([B] || [C])" as "[A] && [B] || [C]"),
// the grouping the library really uses.
void PrintCondition(CzoCondition& condition)
{
    // Finishes the line on which Explain has just printed the rule's name, so each path starts
    // with ": " and ends the line.
    const char* text = condition.GetCondition();
    if (!text || Trimmed(text).empty()) {
        std::printf(": (no condition)\n");
        return;
    }
    // A null result means the library has no rendering for the condition, so the text from the
    // file is shown and no grouping is worked out.
    const char* rendered = condition.GetTestCondition();
    if (!rendered) {
        std::printf(": %s   (incomplete, shown as written)\n", text);
        return;
    }
    std::printf(": %s\n", rendered);
    // The grouping is built from the written text and not from the rendering, which may have lost
    // the brackets already. An empty result or one equal to the rendering adds nothing and is not
    // printed.
    const std::string grouped = RenderCondition(OutlineCondition(text));
    if (!grouped.empty() && grouped != rendered) {
        std::printf("    grouped as: %s\n", grouped.c_str());
    }
}

std::string RuleName(const DefaultsFile& defaults, const CKovraComponent& component, int rule)
{
    std::string name = "rule " + std::to_string(rule + 1);
    if (const int line = defaults.RuleLine(component.GetName(), rule)) {
        name += " (line " + std::to_string(line) + ")";
    }
    return name;
}

// What the values and the rules tried tell of mistakes: the values text's own, a rule
// passed over for want of a value that could have held with one (the library's silent
// fallback), and a picked rule whose drawing field holds a condition.
std::vector<std::string> Warnings(const DefaultsFile& defaults, const TracedPick& pick)
{
    const CKovraPickTrace& trace = pick.trace;
    std::vector<std::string> warnings = ValuesWarnings(pick);
    // Indexes of values already warned about. A parameter that several rules lack is named once,
    // with the first of those rules.
    std::set<int> named;
    for (int r = 0; r < trace.GetRuleCount(); ++r) {
        // Only rules that failed for want of a value and could have held with one are of interest.
        // For the others the missing value made no difference to the pick.
        if (trace.GetRuleOutcome(r) != RULE_NO_VALUE || !trace.GetRuleCouldHold(r)) {
            continue;
        }
        for (int p = 0; p < trace.GetRuleParameterCount(r); ++p) {
            // Maps the rule's own parameter number to an index into the values of the whole trace,
            // the numbering that IsValueUsable, DescribeValue and named share.
            const int value = trace.GetRuleParameterValue(r, p);
            // insert tells whether the index is new. The usable test comes first, so that only
            // values with a warning enter the set.
            if (!trace.IsValueUsable(value) && named.insert(value).second) {
                warnings.push_back(DescribeValue(pick, value) + ", so " + RuleName(defaults, *pick.component, r) +
                                   " cannot be evaluated and is passed over");
            }
        }
    }
    const int picked = trace.GetPickedRule();
    if (picked >= 0) {
        const char* file = pick.component->GetItem(picked)->GetFile();
        const std::string text = file ? file : "";
        // A bracket or "==" belongs to a condition. In a row such as gate.dwg [Size]==4 the comma
        // is missing, so the whole text is read as the drawing field and the rule has no
        // condition.
        if (text.find('[') != std::string::npos || text.find("==") != std::string::npos) {
            warnings.push_back(RuleName(defaults, *pick.component, picked) + " holds a condition in its drawing "
                "field (a \";\" or a missing comma?), so the file name below is not a file; see kovra check");
        }
    }
    return warnings;
}

// The value each parameter the rules ask for receives, as the library reads it.
void PrintReceived(const TracedPick& pick)
{
    std::printf("values received:\n");
    for (int v = 0; v < pick.trace.GetValueCount(); ++v) {
        // An empty parameter name is shown as [], so that the entry does not start with a blank.
        // The name is dereferenced here and must not be null.
        const char* name = *pick.trace.GetValueName(v) ? pick.trace.GetValueName(v) : "[]";
        // Usability is asked first, since the other two branches print a value and an unusable
        // entry has none. A bare word gets its own branch because it counts as 0 whatever it says.
        if (!pick.trace.IsValueUsable(v)) {
            std::printf("  %s: no value: %s\n", name, DescribeValue(pick, v).c_str());
        } else if (pick.trace.GetValueState(v) == VALUE_BARE_WORD) {
            std::printf("  %s = 0   (the bare word %s)\n", name, WrittenValue(pick, v).c_str());
        } else {
            std::printf("  %s = %s\n", name, WrittenValue(pick, v).c_str());
        }
    }
}

// Prints the whole account to standard output: values, warnings, then the rules in the order they
// were tried. The warnings come from the caller, which needs them for --strict too.
void Explain(const DefaultsFile& defaults, const TracedPick& pick, const std::vector<std::string>& warnings)
{
    const CKovraComponent& component = *pick.component;
    std::printf("%s with %s\n", component.GetName(), pick.values.empty() ? "no values" : pick.values.c_str());
    PrintReceived(pick);
    for (const std::string& warning : warnings) {
        std::printf("warning: %s\n", warning.c_str());
    }
    // The index r counts the same rules in the trace and in the component, so the outcome and the
    // condition shown belong together.
    for (int r = 0; r < pick.trace.GetRuleCount(); ++r) {
        CKovraComponentItem* rule = component.GetItem(r);
        std::printf("%s", RuleName(defaults, component, r).c_str());
        PrintCondition(rule->GetCondition());
        // Whatever neither holds nor is RULE_FALSE had no result at all, and WhyNoResult gives the
        // reason. This keeps a condition that is false apart from one that could not be decided.
        if (pick.trace.GetRuleHolds(r)) {
            std::printf("    holds: %s\n", rule->GetFile() ? rule->GetFile() : "(no drawing file)");
        } else if (pick.trace.GetRuleOutcome(r) == RULE_FALSE) {
            std::printf("    does not hold\n");
        } else {
            std::printf("    cannot be evaluated: %s\n", WhyNoResult(pick, r).c_str());
        }
    }
    if (pick.trace.GetPickedRule() < 0) {
        std::printf("no rule holds\n");
    }
}

// Bad usage, an unreadable file, an unknown component and values that cannot be traced all end in
// kExitUsage. kExitNo is kept for answers about the rules, so a script can tell "no drawing" from
// "could not ask".
int RunPick(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kPickCommand, args, {"--explain", "--strict"}, parsed)) {
        return kExitUsage;
    }
    // Everything from the third argument on is part of the values, so there is no upper limit.
    if (parsed.positional.size() < 3) {
        return UsageError(kPickCommand, "needs a defaults file, a component and values");
    }
    DefaultsFile defaults;
    if (!LoadDefaults(parsed.positional[0], defaults)) {
        return kExitUsage;
    }
    CKovraComponent* component = RequireComponent(defaults, parsed.positional[1]);
    if (!component) {
        return kExitUsage;
    }
    TracedPick pick;
    if (!TracePick(*component, JoinValues(parsed.positional), 0, pick)) {
        return kExitUsage;
    }
    // Worked out even without --explain, because they go to stderr then and --strict counts them.
    const std::vector<std::string> warnings = Warnings(defaults, pick);
    // With --explain the warnings are part of the explanation, shown once.
    if (parsed.Has("--explain")) {
        Explain(defaults, pick, warnings);
    } else {
        for (const std::string& warning : warnings) {
            // Kept off standard output, so that a script reading it without --explain gets the
            // drawing name alone.
            std::fprintf(stderr, "kovra: warning: %s\n", warning.c_str());
        }
    }
    // Matters only when a drawing is found; both failures below return kExitNo anyway.
    const bool failStrict = parsed.Has("--strict") && !warnings.empty();
    const int picked = pick.trace.GetPickedRule();
    if (picked < 0) {
        return Fail(kExitNo, std::string(component->GetName()) + ": no rule matches " + pick.values);
    }
    // A rule can match without naming a drawing. That gets its own message, so it is not mistaken
    // for the case where no rule matches.
    const char* file = component->GetItem(picked)->GetFile();
    if (!file) {
        return Fail(kExitNo, std::string(component->GetName()) + ": the matching rule names no drawing file");
    }
    std::printf("%s\n", file);
    return failStrict ? kExitNo : kExitOk;
}

}  // namespace

// The name, usage line, help text and function are matched by position. The help describes which
// output goes to stdout and which to stderr, and scripts may build on that, so it has to follow
// changes in RunPick.
const Command kPickCommand = {
    "pick",
    "kovra pick [--explain] [--strict] DEFAULTS COMPONENT VALUES...",
    "Prints the drawing file that COMPONENT's rules in the defaults file DEFAULTS select\n"
    "for VALUES, a values text such as 'Size=4, Type=\"Gate\"'. Several VALUES arguments\n"
    "are joined with \", \". DEFAULTS - reads standard input.\n\n"
    "Warnings on stderr name values the rules cannot use: a parameter without a value\n"
    "that made a rule be passed over, a bare word that reads as the number 0 (a shell\n"
    "drops the quotes of Type=\"Gate\" unless the whole text is in single quotes), a name\n"
    "no rule asks for (with the closest one) or one in another letter case, a piece\n"
    "without \"=\".\n\n"
    "  --explain  first show the value each parameter received, the warnings (then not\n"
    "             repeated on stderr), and every rule tried, in order, with its condition\n"
    "             as the library renders it (and the grouping it reads, where that\n"
    "             rendering drops brackets), and whether it holds, does not hold or\n"
    "             cannot be evaluated (naming the parameter that is missing or malformed,\n"
    "             or the place in the condition that gives no result).\n"
    "  --strict   a warning makes the exit status 1 (the drawing is still printed).\n\n"
    "When no rule holds, nothing is printed on stdout and stderr says so.\n"
    "Exit status: 0 a rule matched, 1 no rule matched (or the rule names no file, or a\n"
    "warning with --strict), 2 bad usage, an unreadable file or an unknown component.\n",
    RunPick,
};

}  // namespace kovra_tool
