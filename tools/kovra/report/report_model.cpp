/*
 * Builds the model the report's pages are written from. LoadReportModel reads the defaults file,
 * lets the checker and the library work on its bytes side by side, makes one ComponentFacts for
 * each component, and then places the findings and runs the cases. The facts hold plain pointers
 * into the registry, the scan and the list of findings, all owned by the same model, so those must
 * stay unchanged while the facts are in use. The rest answers questions on the finished model:
 * counts, and the bytes of one table.
 */
#include "report/report_model.h"

#include <algorithm>
#include <map>
#include <thread>
#include <climits>
#include <unordered_map>

#include "check_file.h"
#include "cli.h"
#include "input_file.h"
#include "values_text.h"

namespace kovra_tool {

namespace {

// The checks whose finding on a rule means that no values ever pick it.
bool MeansDead(const Finding& finding)
{
    const std::string check = finding.check;
    return check == "unreachable" || check == "repeated-condition" || check == "impossible-condition";
}

// Places each finding of check on its component and rule, by the lines of the rules.
void PlaceFindings(ReportModel& model)
{
    // Rules whose line is 0 are left out, so a finding without a line never lands on a rule.
    // emplace keeps the first entry: of two rules on one line, the earlier takes the findings.
    std::unordered_map<int, std::pair<std::size_t, std::size_t>> ruleAtLine;
    std::map<std::string, std::size_t> componentOf;
    for (std::size_t c = 0; c < model.components.size(); ++c) {
        const ComponentFacts& facts = model.components[c];
        // Of components whose names fold alike, the first in the sorted list takes the findings
        // that name the table.
        componentOf.emplace(Folded(facts.component->GetName()), c);
        for (std::size_t r = 0; r < facts.rules.size(); ++r) {
            if (facts.rules[r].line > 0) {
                ruleAtLine.emplace(facts.rules[r].line, std::make_pair(c, r));
            }
        }
    }
    // The facts keep addresses of elements of this vector, so nothing may be added to it or
    // removed from it afterwards.
    for (const Finding& finding : model.check.findings) {
        const auto rule = ruleAtLine.find(finding.line);
        if (rule != ruleAtLine.end()) {
            RuleFacts& facts = model.components[rule->second.first].rules[rule->second.second];
            facts.findings.push_back(&finding);
            // The first such finding stays as the reason; later ones are still listed in findings.
            if (!facts.dead && MeansDead(finding)) {
                facts.dead = &finding;
            }
            continue;
        }
        const auto component = finding.table.empty() ? componentOf.end() : componentOf.find(Folded(finding.table));
        if (component != componentOf.end()) {
            model.components[component->second].findings.push_back(&finding);
        } else {
            model.fileFindings.push_back(&finding);
        }
    }
}

// Runs the cases of one file through the pick trace; false, after a message, when the
// file cannot be read or a line is malformed.
bool RunCases(const std::string& name, ReportModel& model)
{
    InputFile input;
    if (!ReadInput(name, input)) {
        return false;
    }
    std::vector<Case> cases;
    int malformed = 0;
    // The whole file is parsed before any case runs, so a malformed line adds nothing to the
    // model. When parsing fails, malformed is the line at fault, or 0 for UTF-16 text.
    if (!ParseCases(input.bytes, cases, malformed)) {
        Fail(kExitUsage, malformed == 0 ? input.shown + ": the cases file is UTF-16 text; save it as UTF-8 or ANSI"
                                        : input.shown + ":" + std::to_string(malformed) +
                                              ": a case is COMPONENT | VALUES | EXPECTED (a drawing file or none)");
        return false;
    }
    // Points into model.components, which must not grow or be reordered while the cases run.
    std::map<const CKovraComponent*, ComponentFacts*> factsOf;
    for (ComponentFacts& facts : model.components) {
        factsOf.emplace(facts.component, &facts);
    }
    model.casesFiles.push_back(ShownFileName(input));
    for (const Case& c : cases) {
        ++model.cases;
        const CKovraComponent* component = model.defaults.registry->GetComponent(c.component.c_str());
        const auto facts = factsOf.find(component);
        // A stray case counts in model.cases but in no component's cases.
        if (facts == factsOf.end()) {
            model.strayCases.push_back({model.casesFiles.back(), c});
            continue;
        }
        TracedPick pick;
        if (!TracePick(*component, c.values, 0, pick)) {
            return false;
        }
        const int rule = pick.trace.GetPickedRule();
        ++facts->second->cases;
        // A pick without a rule in range still counts as a case of the component, but as no rule's
        // hit.
        if (rule >= 0 && static_cast<std::size_t>(rule) < facts->second->rules.size()) {
            ++facts->second->rules[static_cast<std::size_t>(rule)].hits;
        }
        // The expectation is held against the picked file, not the rule, so a case can hit a rule
        // and fail as well.
        if (!PickMatches(c, pick.trace.GetPickedFile())) {
            ++facts->second->failedCases;
        }
    }
    return true;
}

}  // namespace

std::string ShownFileName(const InputFile& file)
{
    const std::size_t slash = file.shown.find_last_of("/\\");
    return file.isStandardInput || slash == std::string::npos ? file.shown : file.shown.substr(slash + 1);
}

int ComponentFacts::Errors() const
{
    int count = 0;
    auto add = [&](const Finding* f) { count += f->GetSeverity() == Severity::Error; };
    std::for_each(findings.begin(), findings.end(), add);
    for (const RuleFacts& rule : rules) {
        std::for_each(rule.findings.begin(), rule.findings.end(), add);
    }
    return count;
}

// Whatever is not an error counts as a warning: 3 findings on the table and 2 on its rules, 1 of
// them an error, give 4.
int ComponentFacts::Warnings() const
{
    int count = static_cast<int>(findings.size());
    for (const RuleFacts& rule : rules) {
        count += static_cast<int>(rule.findings.size());
    }
    return count - Errors();
}

// Counts rules, not hits: three cases that pick the same rule add 1.
int ComponentFacts::RulesHit() const
{
    return static_cast<int>(std::count_if(rules.begin(), rules.end(), [](const RuleFacts& r) { return r.hits > 0; }));
}

bool LoadReportModel(const std::string& defaultsPath, const std::vector<std::string>& casesPaths, ReportModel& model)
{
    if (!LoadInput(defaultsPath, model.defaults.input)) {
        return false;
    }
    // The library reads the file while the checker checks its bytes: the two share nothing.
    std::thread checker([&model] {
        CheckBytes(model.defaults.input.shown, model.defaults.input.bytes, "", model.check);
        // A copy of the input's bytes and the lines of the file: the pages use neither.
        std::string().swap(model.check.bytes);
        std::vector<PhysicalLine>().swap(model.check.source.lines);
    });
    const bool opened = OpenLoadedDefaults(model.defaults);
    // Joined before the early return below, because destroying a thread that is still joinable
    // ends the program. From here on model.check is complete.
    checker.join();
    if (!opened) {
        return false;
    }
    // Swapping with an empty temporary gives the memory back, where clear() may keep the capacity.
    std::vector<PhysicalLine>().swap(model.defaults.source.lines);
    model.name = ShownFileName(model.defaults.input);
    const std::string& bytes = model.defaults.input.bytes;
    // Line n runs from entry n-1 up to entry n, its newline included. For the five bytes "a\nbc\n"
    // the entries are 0, 2, 5, 5, the last line being empty.
    model.lineStarts.push_back(0);
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        model.lineStarts.push_back(at + 1);
    }
    model.lineStarts.push_back(bytes.size());

    CKovraDefault& registry = *model.defaults.registry;
    for (int i = 0; i < registry.GetComponentCount(); ++i) {
        ComponentFacts facts;
        facts.component = registry.GetComponent(i);
        facts.table = model.defaults.scan.Find(facts.component->GetName());
        for (int p = 0; p < facts.component->GetParameterCount(); ++p) {
            facts.parameters.push_back(facts.component->GetParameter(p));
        }
        const std::vector<const RowPlace*> rows =
            facts.table ? RuleRows(*facts.table) : std::vector<const RowPlace*>();
        facts.rules.resize(static_cast<std::size_t>(facts.component->GetItemCount()));
        for (std::size_t r = 0; r < facts.rules.size() && r < rows.size(); ++r) {
            facts.rules[r].line = rows[r]->line;
        }
        model.components.push_back(std::move(facts));
    }
    // In the order of the file; a component the scan cannot place goes last.
    std::stable_sort(model.components.begin(), model.components.end(),
                     [](const ComponentFacts& a, const ComponentFacts& b) {
                         // Components without a table compare equal, so the stable sort leaves
                         // them in the registry's order.
                         const int la = a.table ? a.table->line : INT_MAX;
                         const int lb = b.table ? b.table->line : INT_MAX;
                         return la < lb;
                     });
    // Numbered only after the sort, since the number is the place in the file.
    for (std::size_t c = 0; c < model.components.size(); ++c) {
        model.components[c].number = static_cast<int>(c + 1);
    }
    PlaceFindings(model);
    for (const std::string& cases : casesPaths) {
        if (!RunCases(cases, model)) {
            return false;
        }
    }
    return true;
}

std::string TableBytes(const ReportModel& model, const ComponentFacts& facts)
{
    const TablePlace* table = facts.table;
    if (!table || table->line < 1) {
        return std::string();
    }
    // Without an END line the table ends at its last row, else at its begin line, else at the
    // TABLE line itself.
    int last = table->endLine;
    if (last == 0) {
        last = table->rows.empty() ? (table->beginLine ? table->beginLine : table->line) : table->rows.back().line;
    }
    // lineStarts has one entry more than there are lines, the end of the file.
    const std::size_t lines = model.lineStarts.size() - 1;
    if (static_cast<std::size_t>(last) > lines || static_cast<std::size_t>(table->line) > lines) {
        return std::string();
    }
    const std::size_t begin = model.lineStarts[static_cast<std::size_t>(table->line - 1)] + table->column;
    const std::size_t end = model.lineStarts[static_cast<std::size_t>(last)];
    return begin < end ? model.defaults.input.bytes.substr(begin, end - begin) : std::string();
}

}  // namespace kovra_tool
