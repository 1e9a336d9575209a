// kovra pick: the drawing file a component's rules select for some values.

#include <cstdio>
#include <set>

#include "commands.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "suggest.h"
#include "values_text.h"

namespace kovra_tool {

namespace {

// The values text from the arguments after the component: joined with ", ", so
// each assignment may be given as an argument of its own.
std::string JoinValues(const std::vector<std::string>& positional)
{
    std::string values;
    // Positions 0 and 1 hold the defaults file and the component, so the values begin at 2. The
    // separator goes before each piece but the first: "Size=4" and "Type=1" give "Size=4, Type=1".
    for (std::size_t i = 2; i < positional.size(); ++i) {
        values += (i > 2 ? ", " : "") + positional[i];
    }
    return values;
}

// Why a condition that gave no result could not be evaluated: the first parameter
// without a usable value, else the first part of the condition that is incomplete.
std::string WhyNoResult(CzoCondition& condition, const std::string& values)
{
    // Values are looked at before the structure, so a condition that both lacks a value and is
    // incomplete is reported by its parameter.
    for (int i = 0; i < condition.GetParameterCount(); ++i) {
        const std::string name = condition.GetParameter(i);
        const ReceivedValue value = FindValue(values, name);
        if (IsMissing(value.problem)) {
            return DescribeValueProblem(value, name);
        }
    }
    const ConditionOutline outline = OutlineCondition(condition.GetCondition() ? condition.GetCondition() : "");
    for (const OutlineNode& node : outline.nodes) {
        // A negative index marks an absent operand. An operator lacking both is reported for the
        // left one only.
        if (node.isOperator && (node.left < 0 || node.right < 0)) {
            return "\"" + node.op + "\" has no " + (node.left < 0 ? "left" : "right") + " operand";
        }
        if (!node.isOperator && node.type == 0) {
            return "the operand " + node.text + " cannot be read (a quote or a bracket is not closed)";
        }
    }
    // The root is an index into nodes and is negative when the outline has none, so it is tested
    // before it is used as a subscript.
    if (outline.root >= 0 && outline.nodes[static_cast<std::size_t>(outline.root)].type == NODE_BLANK) {
        return "BLANK alone is no condition";
    }
    return "the condition is incomplete (see kovra check)";
}

// Prints the rule's condition as the library renders it and, where that rendering drops
// brackets the grouping needs (it shows "[A] && ([B] || [C])" as "[A] && [B] || [C]"),
// the grouping the library really uses.
void PrintCondition(CzoCondition& condition)
{
    const char* text = condition.GetCondition();
    // Null text and text of blanks alone are both shown as no condition.
    if (!text || Trimmed(text).empty()) {
        std::printf(": (no condition)\n");
        return;
    }
    // A null rendering means the library could not render the condition, so the text is shown as
    // it was written.
    const char* rendered = condition.GetTestCondition();
    if (!rendered) {
        std::printf(": %s   (incomplete, shown as written)\n", text);
        return;
    }
    std::printf(": %s\n", rendered);
    const std::string grouped = RenderCondition(OutlineCondition(text));
    // The second line appears only when it adds something: an empty outline rendering, or one
    // equal to the library's, prints nothing more.
    if (!grouped.empty() && grouped != rendered) {
        std::printf("    grouped as: %s\n", grouped.c_str());
    }
}

// What went wrong with the values, found by trying the rules as the library does.
struct Trial {
    // Filled in the order found: doubtful parameter values, then pieces of the values text that no
    // rule can use, then remarks on single rules. RunPick also tests this for emptiness to decide
    // on --strict.
    std::vector<std::string> warnings;
    int matched = -1;  // the 0-based rule that holds; -1 when none does
};

std::string RuleName(const DefaultsFile& defaults, const CKovraComponent& component, int rule)
{
    std::string name = "rule " + std::to_string(rule + 1);
    if (const int line = defaults.RuleLine(component.GetName(), rule)) {
        name += " (line " + std::to_string(line) + ")";
    }
    return name;
}

// Whether a rule that could not be evaluated for want of the missing values could have
// held: not when one of its parts joined by "&&" that needs none of them is false.
bool CouldHold(CzoCondition& condition, const std::string& values, const std::set<std::string>& missing)
{
    const std::string text = condition.GetCondition() ? condition.GetCondition() : "";
    const ConditionOutline outline = OutlineCondition(text);
    // Without an outline nothing can be ruled out, so the rule counts as one that could have held
    // and its warning is kept.
    if (outline.root < 0) {
        return true;
    }
    // One false part settles a chain of "&&". In A && B, with B's value missing and A giving 0.0,
    // the whole is false whatever B would be, so the answer is false.
    for (int part : AndedParts(outline, outline.root)) {
        std::size_t begin = 0;
        std::size_t end = 0;
        // The offsets from Extent refer to the string that was outlined, so the piece must be cut
        // from that same text; end lies one past the last character.
        Extent(outline, part, begin, end);
        CzoCondition piece(text.substr(begin, end - begin).c_str());
        bool needsMissing = false;
        for (int p = 0; p < piece.GetParameterCount(); ++p) {
            // The names in missing come from GetParameter on the whole condition and are compared
            // exactly with those of the piece.
            needsMissing = needsMissing || missing.count(piece.GetParameter(p)) != 0;
        }
        // A part that needs a missing value proves nothing and is not evaluated; only a result of
        // exactly 0.0 from one of the others rules the condition out.
        if (!needsMissing && piece.Result(values.c_str()) == 0.0) {
            return false;
        }
    }
    return true;
}

// Works in three passes: the value of each parameter, the pieces of the values text, then the
// rules in order. The result serves for diagnosis only, as RunPick takes the drawing itself from
// GetFile.
Trial TryRules(const DefaultsFile& defaults, CKovraComponent& component, const std::string& values)
{
    Trial trial;
    std::vector<std::string> asked;
    for (int i = 0; i < component.GetParameterCount(); ++i) {
        asked.push_back(component.GetParameter(i));
        const ReceivedValue value = FindValue(values, asked.back());
        // Only values that are present but doubtful are reported here. A missing one is left to
        // the rule loop, which warns only if a rule was passed over because of it.
        if (value.problem == ValueProblem::BareWord || value.problem == ValueProblem::NumberWithText) {
            trial.warnings.push_back(DescribeValueProblem(value, asked.back()));
        }
    }
    for (const Assignment& a : SplitAssignments(values)) {
        if (a.name.empty()) {
            trial.warnings.push_back("\"" + a.text + "\" assigns nothing: a value is given as NAME=VALUE");
            continue;
        }
        bool known = false;
        for (const std::string& name : asked) {
            // The comparison is exact, so "size" is unknown where the rules ask for "Size", and
            // DidYouMean gets the asked names to suggest from.
            known = known || name == a.name;
        }
        if (!known) {
            trial.warnings.push_back(a.name + " is not a parameter of " + component.GetName() +
                                     DidYouMean(a.name, asked) + "; see kovra params");
        }
    }
    // A rule passed over for want of a value is the library's silent fallback.
    std::set<std::string> named;
    // Ends at the first rule that holds, so the rules after it cause no warnings. The set named
    // lasts across the rules: a parameter missing from several of them is reported once, with the
    // first one that could have held.
    for (int i = 0; i < component.GetItemCount() && trial.matched < 0; ++i) {
        CKovraComponentItem* rule = component.GetItem(i);
        CzoCondition& condition = rule->GetCondition();
        const double result = condition.Result(values.c_str());
        if (Holds(result)) {
            trial.matched = i;
            const std::string file = rule->GetFile() ? rule->GetFile() : "";
            if (file.find('[') != std::string::npos || file.find("==") != std::string::npos) {
                trial.warnings.push_back(RuleName(defaults, component, i) + " holds a condition in its drawing "
                    "field (a \";\" or a missing comma?), so the file name below is not a file; see kovra check");
            }
            continue;
        }
        // Past the Holds test, anything but NO_RESULT means the rule was evaluated and is false,
        // which needs no warning.
        if (result != NO_RESULT) {
            continue;
        }
        // A set, as its names are unique and sorted, so one rule's warnings come in name order. It
        // stays empty when the condition gave no result for another reason, such as an absent
        // operand, and then no warning follows.
        std::set<std::string> missing;
        for (int p = 0; p < condition.GetParameterCount(); ++p) {
            const std::string name = condition.GetParameter(p);
            if (IsMissing(FindValue(values, name).problem)) {
                missing.insert(name);
            }
        }
        if (!CouldHold(condition, values, missing)) {
            continue;  // it would not have held whatever the missing values
        }
        for (const std::string& name : missing) {
            // insert reports true only for a name not yet in the set, which is what keeps a second
            // warning for the same parameter away.
            if (named.insert(name).second) {
                trial.warnings.push_back(DescribeValueProblem(FindValue(values, name), name) + ", so " +
                    RuleName(defaults, component, i) + " cannot be evaluated and is passed over");
            }
        }
    }
    return trial;
}

// The value each parameter the component asks for receives, as the library reads it.
void PrintReceived(CKovraComponent& component, const std::string& values)
{
    std::printf("values received:\n");
    for (int i = 0; i < component.GetParameterCount(); ++i) {
        const std::string name = component.GetParameter(i);
        const ReceivedValue value = FindValue(values, name);
        // The order of the branches matters: a missing value shows its reason and a bare word
        // shows the 0 it is read as. What remains shows its text, including a number followed by
        // text, which TryRules warns about.
        if (IsMissing(value.problem)) {
            std::printf("  %s: no value: %s\n", name.c_str(), DescribeValueProblem(value, name).c_str());
        } else if (value.problem == ValueProblem::BareWord) {
            std::printf("  %s = 0   (the bare word %s)\n", name.c_str(), value.text.c_str());
        } else {
            std::printf("  %s = %s\n", name.c_str(), value.text.c_str());
        }
    }
}

// Uses trial for its warnings only and evaluates the rules again for itself. It returns after the
// first rule that holds, so the rules behind it are not listed.
void Explain(const DefaultsFile& defaults, CKovraComponent& component, const std::string& values,
             const Trial& trial)
{
    std::printf("%s with %s\n", component.GetName(), values.empty() ? "no values" : values.c_str());
    PrintReceived(component, values);
    for (const std::string& warning : trial.warnings) {
        std::printf("warning: %s\n", warning.c_str());
    }
    for (int i = 0; i < component.GetItemCount(); ++i) {
        CKovraComponentItem* rule = component.GetItem(i);
        CzoCondition& condition = rule->GetCondition();
        // Prints no line end, because PrintCondition goes on with the ":" that follows the rule's
        // name.
        std::printf("%s", RuleName(defaults, component, i).c_str());
        PrintCondition(condition);
        const double result = condition.Result(values.c_str());
        if (Holds(result)) {
            std::printf("    holds: %s\n", rule->GetFile() ? rule->GetFile() : "(no drawing file)");
            return;
        }
        if (result == NO_RESULT) {
            std::printf("    cannot be evaluated: %s\n", WhyNoResult(condition, values).c_str());
        } else {
            std::printf("    does not hold\n");
        }
    }
    std::printf("no rule holds\n");
}

// TryRules comes first since both --explain and --strict depend on its warnings; the drawing is
// then asked of the component separately. Everything Explain shows goes to stdout ahead of the
// file name, so only without --explain is the file name alone there.
int RunPick(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kPickCommand, args, {"--explain", "--strict"}, parsed)) {
        return kExitUsage;
    }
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
    const std::string values = JoinValues(parsed.positional);
    const Trial trial = TryRules(defaults, *component, values);
    if (parsed.Has("--explain")) {
        Explain(defaults, *component, values, trial);
    }
    // The warnings go to stderr even after --explain has shown them on stdout, so they are seen
    // when stdout is redirected.
    for (const std::string& warning : trial.warnings) {
        std::fprintf(stderr, "kovra: warning: %s\n", warning.c_str());
    }
    // Takes effect only in the last return, after the drawing is printed; the two failures in
    // between give kExitNo anyway.
    const bool failStrict = parsed.Has("--strict") && !trial.warnings.empty();
    int status = 0;
    const char* file = component->GetFile(values.c_str(), &status);
    // The status is tested before the pointer to tell two cases apart: nonzero means no rule
    // matched, while zero with a null file means a rule matched but names no drawing.
    if (status != 0) {
        return Fail(kExitNo, std::string(component->GetName()) + ": no rule matches " + values);
    }
    if (!file) {
        return Fail(kExitNo, std::string(component->GetName()) + ": the matching rule names no drawing file");
    }
    std::printf("%s\n", file);
    return failStrict ? kExitNo : kExitOk;
}

}  // namespace

const Command kPickCommand = {
    "pick",
    "kovra pick [--explain] [--strict] DEFAULTS COMPONENT VALUES...",
    "Prints the drawing file that COMPONENT's rules in the defaults file DEFAULTS select\n"
    "for VALUES, a values text such as 'Size=4, Type=\"Gate\"'. Several VALUES arguments\n"
    "are joined with \", \". DEFAULTS - reads standard input.\n\n"
    "Warnings on stderr name values the rules cannot use: a parameter without a value\n"
    "that made a rule be passed over, a bare word that reads as the number 0 (a shell\n"
    "drops the quotes of Type=\"Gate\" unless the whole text is in single quotes), a name\n"
    "no rule asks for (with the closest one), a piece without \"=\".\n\n"
    "  --explain  first show the value each parameter received, the warnings, and every\n"
    "             rule tried, in order, with its condition as the library renders it\n"
    "             (and the grouping it reads, where that rendering drops brackets), and\n"
    "             whether it holds, does not hold or cannot be evaluated (naming the\n"
    "             parameter that is missing or malformed).\n"
    "  --strict   a warning makes the exit status 1 (the drawing is still printed).\n\n"
    "When no rule holds, nothing is printed on stdout and stderr says so.\n"
    "Exit status: 0 a rule matched, 1 no rule matched (or the rule names no file, or a\n"
    "warning with --strict), 2 bad usage, an unreadable file or an unknown component.\n",
    RunPick,
};

}  // namespace kovra_tool
