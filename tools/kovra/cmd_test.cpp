// kovra test: runs a file of cases against a defaults file, like unit tests for rules.

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <map>

#include "cases_file.h"
#include "cli.h"
#include "commands.h"
#include "defaults_file.h"
#include "input_file.h"
#include "temporary_file.h"
#include "utf8_text.h"
#include "values_text.h"
#include "source_lines.h"

namespace kovra_tool {

namespace {

// Reads the cases; false, after a message naming the file and line, on a malformed line
// (that message, without the program's name, also in error).
bool ReadCases(const std::string& name, std::string& path, std::vector<Case>& cases, std::string& error)
{
    InputFile input;
    if (!LoadInput(name, input)) {
        return false;
    }
    // Set before parsing, so that the caller has the name for the JUnit report even when a line is
    // malformed.
    path = input.shown;
    // Stays 0 unless a line fails to parse, which is how the two reasons for a false result are
    // told apart below: 0 means UTF-16 text, another value is the number of the bad line.
    int malformed = 0;
    if (ParseCases(input.bytes, cases, malformed)) {
        return true;
    }
    if (malformed == 0) {
        Fail(kExitUsage, path + ": the cases file is UTF-16 text; save it as UTF-8 or ANSI");
        return false;
    }
    error = path + ":" + std::to_string(malformed) + ": a case is COMPONENT | VALUES | EXPECTED (a drawing file or none)";
    Fail(kExitUsage, error);
    return false;
}

std::string RulePlace(const DefaultsFile& defaults, const CKovraComponent& component, int rule)
{
    std::string place = "rule " + std::to_string(rule + 1);
    if (const int line = defaults.RuleLine(component.GetName(), rule)) {
        place += ", line " + std::to_string(line);
    }
    return place;
}

// Seconds since construction, for the time of a case.
class Stopwatch {
public:
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    // The steady clock does not run backwards, so a change of the system time cannot give a
    // negative duration.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// What became of one case, for the JUnit report.
struct Outcome {
    // Points into the vector of cases in RunTest, which must not grow or go away while the
    // outcomes are in use.
    const Case* c;
    std::string failure;  // empty when the case passed
    double seconds = 0.0;
};

// Text for an XML attribute. Text that is not UTF-8 is taken as Latin-1, so that the
// report stays well-formed.
std::string XmlText(const std::string& text)
{
    // Decided once for the whole text: a single invalid sequence makes every byte from 0x80 up
    // count as Latin-1, so 0xE9 becomes the two bytes 0xC3 0xA9. Valid UTF-8 is copied byte by
    // byte, with only the ASCII cases below changed.
    const bool utf8 = IsUtf8(text);
    std::string out;
    for (const char ch : text) {
        // char may be signed; without the cast 0xE9 would be negative and compare below 0x80.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (!utf8 && u >= 0x80) {
            AppendUtf8(out, u);  // read as Latin-1
            continue;
        }
        switch (ch) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters other than tab and line ends cannot stand in XML 1.0.
            out += static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r' ? '?' : ch;
        }
    }
    return out;
}

// Seconds as JUnit's time attribute gives them.
std::string JunitTime(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// A JUnit XML report: one test suite for the cases file, one test case a line. A cases
// file that cannot be read is one test case with an error, so CI shows why.
bool WriteJunit(const std::string& path, const std::string& casesPath, const std::vector<Outcome>& outcomes,
                int failed, const std::string& error = "")
{
    // The time of the suite is the sum of its cases, so loading the two files is not in it.
    double total = 0.0;
    for (const Outcome& o : outcomes) {
        total += o.seconds;
    }
    // With an error the report holds the one error entry, so the count is 1 without a look at
    // outcomes, which the caller then passes empty.
    const std::string tests = std::to_string(error.empty() ? outcomes.size() : 1);
    const std::string errors = error.empty() ? "0" : "1";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"" + tests +
        "\" failures=\"" + std::to_string(failed) + "\" errors=\"" + errors + "\" time=\"" + JunitTime(total) +
        "\">\n  <testsuite name=\"" + XmlText(casesPath) + "\" tests=\"" + tests + "\" failures=\"" +
        std::to_string(failed) + "\" errors=\"" + errors + "\" time=\"" + JunitTime(total) + "\">\n";
    if (!error.empty()) {
        xml += "    <testcase classname=\"kovra\" name=\"" + XmlText(casesPath) + "\" time=\"0.000000\">\n"
               "      <error message=\"" + XmlText(error) + "\"/>\n    </testcase>\n";
    }
    for (const Outcome& o : outcomes) {
        xml += "    <testcase classname=\"" + XmlText(o.c->component) + "\" name=\"" +
               XmlText(casesPath + ":" + std::to_string(o.c->line) + ": " + o.c->values) + "\" time=\"" +
               JunitTime(o.seconds) + "\"";
        if (o.failure.empty()) {
            xml += "/>\n";
        } else {
            xml += ">\n      <failure message=\"" + XmlText(o.failure) + "\"/>\n    </testcase>\n";
        }
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return WriteWholeFile(path, xml);
}

int RunTest(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kTestCommand, args, {"--junit=", "--junit"}, parsed)) {
        return kExitUsage;
    }
    // "--junit FILE" as well as "--junit=FILE".
    std::string junit = parsed.Value("--junit=", "");
    std::vector<std::string>& positional = parsed.positional;
    // ParseArgs leaves the file after a separate --junit among the positional arguments, so the
    // raw arguments are searched for it. The search stops at "--", after which "--junit" is a file
    // name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            break;
        }
        if (args[i] == "--junit") {
            if (i + 1 == args.size() || args[i + 1] == "--") {
                return UsageError(kTestCommand, "--junit needs a file");
            }
            junit = args[i + 1];
            // The value was taken as a positional argument; it is the first of that text
            // after the arguments before it.
            const auto taken = std::find(positional.begin(), positional.end(), junit);
            if (taken != positional.end()) {
                positional.erase(taken);
            }
            break;
        }
    }
    // Has to come after the handling of --junit: "--junit r.xml d.txt c.txt" starts with three
    // positional arguments and has the two wanted ones only once r.xml is taken out.
    if (positional.size() != 2) {
        return UsageError(kTestCommand, "needs a defaults file and a cases file");
    }
    if (positional[0] == "-" && positional[1] == "-") {
        return UsageError(kTestCommand, "standard input can be only one of the two files");
    }
    DefaultsFile defaults;
    std::vector<Case> cases;
    std::string casesPath;
    std::string malformed;
    if (!LoadDefaults(positional[0], defaults)) {
        return kExitUsage;
    }
    if (!ReadCases(positional[1], casesPath, cases, malformed)) {
        // The text is filled in only for a line that does not parse, so an unreadable or UTF-16
        // cases file gets no report. The exit status is 2 whether or not the report can be
        // written.
        if (!junit.empty() && !malformed.empty()) {
            WriteJunit(junit, casesPath, {}, 0, malformed);
        }
        return kExitUsage;
    }
    // Keyed by the address of the rule, so two rules with the same text count apart. This needs
    // the registry in defaults to keep its rules in place until the listing below is done.
    std::map<const CKovraComponentItem*, bool> reached;
    std::vector<Outcome> outcomes;
    int failed = 0;
    for (const Case& c : cases) {
        const Stopwatch stopwatch;
        CKovraComponent* component = defaults.registry->GetComponent(c.component.c_str());
        std::string picked;
        outcomes.push_back({&c, ""});
        // Taken when the case is done, whichever way it ends.
        const struct Timed {
            const Stopwatch& watch;
            double& seconds;
            // Runs at the end of each pass, on continue and return as well. The reference to
            // seconds leads into outcomes, so nothing more may be added to that vector before the
            // pass ends, or it could dangle. timed is declared after stopwatch and is therefore
            // destroyed before it.
            ~Timed() { seconds = watch.Seconds(); }
        } timed{stopwatch, outcomes.back().seconds};
        // An unknown component fails even a case that expects none, because PickMatches is not
        // asked here.
        if (!component) {
            picked = "nothing: the defaults file has no component " + c.component +
                     WhyNoComponent(defaults, c.component);
        } else {
            TracedPick pick;
            // A failure here ends the whole run with status 2, before the summary and the JUnit
            // report.
            if (!TracePick(*component, c.values, 0, pick)) {
                return kExitUsage;
            }
            const int index = pick.trace.GetPickedRule();
            CKovraComponentItem* rule = component->GetItem(index);
            // Marked before the comparison, so a rule counts as reached even by a case that fails.
            // The key may be null when the case picks no rule; the listing below looks up only the
            // rules of the registry.
            reached[rule] = true;
            // Null both when there is no rule and when the picked rule has no file; the message
            // shows either as none.
            const char* file = rule ? rule->GetFile() : nullptr;
            if (PickMatches(c, file)) {
                continue;
            }
            picked = !file ? std::string("none") : std::string(file) + " (" + RulePlace(defaults, *component, index) + ")";
        }
        ++failed;
        outcomes.back().failure = "expected " + c.expected + ", picked " + picked;
        std::printf("%s:%d: %s | %s: expected %s, picked %s\n", casesPath.c_str(), c.line,
                    c.component.c_str(), c.values.c_str(), c.expected.c_str(), picked.c_str());
    }
    int rules = 0;
    int unreached = 0;
    // Goes through the registry and not the cases, so the rules of a component that no case names
    // are listed too.
    for (int i = 0; i < defaults.registry->GetComponentCount(); ++i) {
        CKovraComponent* component = defaults.registry->GetComponent(i);
        for (int r = 0; r < component->GetItemCount(); ++r) {
            ++rules;
            CKovraComponentItem* rule = component->GetItem(r);
            if (reached.count(rule)) {
                continue;
            }
            // The value before the increment is tested, so the heading is printed once, ahead of
            // the first such rule, and not at all when every rule was reached.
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
    // With 5 rules of which 3 are unreached this ends in "2 of 5 rules reached". Unreached rules
    // do not change the exit status.
    std::printf("%zu case%s, %d failed; %d of %d rule%s reached\n", cases.size(), cases.size() == 1 ? "" : "s",
                failed, rules - unreached, rules, rules == 1 ? "" : "s");
    // Written last, after the results are printed; if it fails, status 2 takes the place of 0 or
    // 1.
    if (!junit.empty() && !WriteJunit(junit, casesPath, outcomes, failed)) {
        return Fail(kExitUsage, junit + ": cannot be written");
    }
    return failed > 0 ? kExitNo : kExitOk;
}

}  // namespace

const Command kTestCommand = {
    "test",
    "kovra test [--junit FILE] [--watch] DEFAULTS CASES",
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
    "Either file may be - for standard input.\n\n"
    "  --junit FILE  also write the cases as a JUnit XML report to FILE, one test case\n"
    "                a line with its time, for CI servers; a malformed cases file\n"
    "                gives a report with the error.\n"
    "  --watch       run again whenever a file changes, until interrupted.\n\n"
    "Exit status: 0 all cases pass, 1 a case failed, 2 bad usage, an unreadable file or\n"
    "a malformed case line.\n",
    RunTest,
};

}  // namespace kovra_tool
