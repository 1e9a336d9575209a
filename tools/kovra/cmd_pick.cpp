// kovra pick: the drawing file a component's rules select for some values.

#include <cstdio>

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
    for (std::size_t i = 2; i < positional.size(); ++i) {
        values += (i > 2 ? ", " : "") + positional[i];
    }
    return values;
}

// Why a condition that gave no result could not be evaluated: the first parameter
// without a usable value, else the first part of the condition that is incomplete.
std::string WhyNoResult(CzoCondition& condition, const std::string& values)
{
    for (int i = 0; i < condition.GetParameterCount(); ++i) {
        const std::string name = condition.GetParameter(i);
        const ValueProblem problem = FindValue(values, name);
        if (problem != ValueProblem::None) {
            return DescribeValueProblem(problem, name);
        }
    }
    const ConditionOutline outline = OutlineCondition(condition.GetCondition() ? condition.GetCondition() : "");
    for (const OutlineNode& node : outline.nodes) {
        if (node.isOperator && (node.left < 0 || node.right < 0)) {
            return "\"" + node.op + "\" has no " + (node.left < 0 ? "left" : "right") + " operand";
        }
        if (!node.isOperator && node.type == 0) {
            return "the operand " + node.text + " cannot be read (a quote or a bracket is not closed)";
        }
    }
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
    if (!text || Trimmed(text).empty()) {
        std::printf(": (no condition)\n");
        return;
    }
    const char* rendered = condition.GetTestCondition();
    if (!rendered) {
        std::printf(": %s   (incomplete, shown as written)\n", text);
        return;
    }
    std::printf(": %s\n", rendered);
    const std::string grouped = RenderCondition(OutlineCondition(text));
    if (!grouped.empty() && grouped != rendered) {
        std::printf("    grouped as: %s\n", grouped.c_str());
    }
}

void Explain(const DefaultsFile& defaults, CKovraComponent& component, const std::string& values)
{
    std::printf("%s with %s\n", component.GetName(), values.empty() ? "no values" : values.c_str());
    for (int i = 0; i < component.GetItemCount(); ++i) {
        CKovraComponentItem* rule = component.GetItem(i);
        CzoCondition& condition = rule->GetCondition();
        const int line = defaults.RuleLine(component.GetName(), i);
        std::printf("rule %d", i + 1);
        if (line > 0) {
            std::printf(" (line %d)", line);
        }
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

int RunPick(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kPickCommand, args, {"--explain"}, parsed)) {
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
    if (parsed.Has("--explain")) {
        Explain(defaults, *component, values);
    }
    int status = 0;
    const char* file = component->GetFile(values.c_str(), &status);
    if (status != 0) {
        return Fail(kExitNo, std::string(component->GetName()) + ": no rule matches " + values);
    }
    if (!file) {
        return Fail(kExitNo, std::string(component->GetName()) + ": the matching rule names no drawing file");
    }
    std::printf("%s\n", file);
    return kExitOk;
}

}  // namespace

const Command kPickCommand = {
    "pick",
    "kovra pick [--explain] DEFAULTS COMPONENT VALUES...",
    "Prints the drawing file that COMPONENT's rules in the defaults file DEFAULTS select\n"
    "for VALUES, a values text such as 'Size=4, Type=\"Gate\"'. Several VALUES arguments\n"
    "are joined with \", \".\n\n"
    "  --explain  first show every rule tried, in order, with its condition as the\n"
    "             library renders it (and the grouping it reads, where that rendering\n"
    "             drops brackets), and whether it holds, does not hold or cannot be evaluated\n"
    "             (naming the parameter that is missing or malformed).\n\n"
    "When no rule holds, nothing is printed on stdout and stderr says so.\n"
    "Exit status: 0 a rule matched, 1 no rule matched (or the rule names no file),\n"
    "2 bad usage, an unreadable file or an unknown component.\n",
    RunPick,
};

}  // namespace kovra_tool
