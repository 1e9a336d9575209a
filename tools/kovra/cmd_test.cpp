// kovra test: runs a file of cases against a defaults file, like unit tests for rules.

#include <cstdio>
#include <map>

#include "cli.h"
#include "commands.h"
#include "defaults_file.h"
#include "source_lines.h"

namespace kovra_tool {

namespace {

// One line of a cases file: COMPONENT | VALUES | EXPECTED.
struct Case {
    int line = 0;
    std::string component;
    std::string values;
    std::string expected;  // a drawing file, or "none"
};

// Reads the cases; false, after a message naming the file and line, on a malformed line.
bool ReadCases(const std::string& path, std::vector<Case>& cases)
{
    std::string bytes;
    if (!LoadInputFile(path, bytes)) {
        return false;
    }
    int number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = Trimmed(bytes.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The values sit between the first and the last bar, so they may hold bars too.
        const std::size_t first = line.find('|');
        const std::size_t last = line.rfind('|');
        if (first == std::string::npos || first == last) {
            Fail(kExitUsage, path + ":" + std::to_string(number) +
                ": a case is COMPONENT | VALUES | EXPECTED (a drawing file or none)");
            return false;
        }
        cases.push_back({number, Trimmed(line.substr(0, first)),
                         Trimmed(line.substr(first + 1, last - first - 1)), Trimmed(line.substr(last + 1))});
    }
    return true;
}

// The 0-based index of a rule in its component; -1 for null.
int IndexOf(const CKovraComponent& component, const CKovraComponentItem* rule)
{
    for (int i = 0; rule && i < component.GetItemCount(); ++i) {
        if (component.GetItem(i) == rule) {
            return i;
        }
    }
    return -1;
}

std::string RulePlace(const DefaultsFile& defaults, const CKovraComponent& component, int rule)
{
    std::string place = "rule " + std::to_string(rule + 1);
    if (const int line = defaults.RuleLine(component.GetName(), rule)) {
        place += ", line " + std::to_string(line);
    }
    return place;
}

int RunTest(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kTestCommand, args, {}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.size() != 2) {
        return UsageError(kTestCommand, "needs a defaults file and a cases file");
    }
    DefaultsFile defaults;
    std::vector<Case> cases;
    if (!LoadDefaults(parsed.positional[0], defaults) || !ReadCases(parsed.positional[1], cases)) {
        return kExitUsage;
    }
    const std::string& casesPath = parsed.positional[1];
    std::map<const CKovraComponentItem*, bool> reached;
    int failed = 0;
    for (const Case& c : cases) {
        CKovraComponent* component = defaults.registry->GetComponent(c.component.c_str());
        std::string picked;
        if (!component) {
            picked = "nothing: the defaults file has no component " + c.component;
        } else {
            int status = 0;
            const char* file = component->GetFile(c.values.c_str(), &status);
            CKovraComponentItem* rule = component->GetItemByResult(c.values.c_str());
            reached[rule] = true;
            const bool none = status != 0 || !file;
            if (none ? EqualFolded(c.expected, "none") : c.expected == file) {
                continue;
            }
            picked = none ? std::string("none") : std::string(file) + " (" +
                RulePlace(defaults, *component, IndexOf(*component, rule)) + ")";
        }
        ++failed;
        std::printf("%s:%d: %s | %s: expected %s, picked %s\n", casesPath.c_str(), c.line,
                    c.component.c_str(), c.values.c_str(), c.expected.c_str(), picked.c_str());
    }
    int rules = 0;
    int unreached = 0;
    for (int i = 0; i < defaults.registry->GetComponentCount(); ++i) {
        CKovraComponent* component = defaults.registry->GetComponent(i);
        for (int r = 0; r < component->GetItemCount(); ++r) {
            ++rules;
            CKovraComponentItem* rule = component->GetItem(r);
            if (reached.count(rule)) {
                continue;
            }
            if (unreached++ == 0) {
                std::printf("rules no case reached:\n");
            }
            const char* condition = rule->GetCondition().GetCondition();
            std::printf("  %s: %s %s: %s -> %s\n", defaults.path.c_str(), component->GetName(),
                        RulePlace(defaults, *component, r).c_str(),
                        condition && *condition ? condition : "(no condition)",
                        rule->GetFile() ? rule->GetFile() : "(no file)");
        }
    }
    std::printf("%zu case%s, %d failed; %d of %d rule%s reached\n", cases.size(), cases.size() == 1 ? "" : "s",
                failed, rules - unreached, rules, rules == 1 ? "" : "s");
    return failed > 0 ? kExitNo : kExitOk;
}

}  // namespace

const Command kTestCommand = {
    "test",
    "kovra test DEFAULTS CASES",
    "Runs the cases in the file CASES against the defaults file DEFAULTS, reports every\n"
    "case that picks another drawing than expected, and lists the rules that no case\n"
    "reached. A cases file holds one case a line:\n\n"
    "    COMPONENT | VALUES | EXPECTED\n\n"
    "EXPECTED is the drawing file (compared exactly) or none when no rule should match;\n"
    "a case whose component the defaults file does not have fails.\n"
    "VALUES is everything between the first and the last '|'. Empty lines and lines\n"
    "beginning with # are skipped. For example:\n\n"
    "    # valves below 6 in\n"
    "    VALVE | Type=\"Gate\", Size=4 | valve-gate-small.dwg\n"
    "    VALVE | Type=\"Gate\", Size=8 | valve-gate-large.dwg\n\n"
    "Exit status: 0 all cases pass, 1 a case failed, 2 bad usage, an unreadable file or\n"
    "a malformed case line.\n",
    RunTest,
};

}  // namespace kovra_tool
