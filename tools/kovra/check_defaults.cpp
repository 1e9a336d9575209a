// Findings in a defaults file: the conditions, unreachable rules, and parameters that
// the rules of one component use inconsistently.

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "check.h"
#include "cli.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "parallel.h"
#include "progress.h"
#include "suggest.h"

namespace kovra_tool {

namespace {

// Where a rule stands, to build findings on it.
struct RuleSite {
    // Both pointers lead into the scan's places, so a site must not outlive the TableScan it was
    // made from.
    const TablePlace* table;
    const RowPlace* row;
    // Counts the rows of the table from 1, while ruleNumber counts only rows that hold a rule;
    // blank rows make the two differ.
    int rowNumber;
    int ruleNumber;

    Finding At(int field, std::size_t offsetInField, const std::string& message, const char* check) const
    {
        const bool inField = static_cast<std::size_t>(field) <= row->fields.size() && field > 0;
        return {row->line, FieldColumn(field) + (inField ? offsetInField : 0), table->name, rowNumber, field,
                message, check, {}};
    }

    // A finding inside the condition, with its fix where it has one.
    Finding At(int field, const ConditionFinding& f) const
    {
        Finding finding = At(field, f.at, f.message, f.check);
        if (!f.fixWas.empty()) {
            finding.fixes.push_back(ReplaceFix(row->line, FieldColumn(field) + f.fixAt, f.fixWas, f.fixText));
        }
        return finding;
    }

    // Where a field's text begins in its line.
    std::size_t FieldColumn(int field) const
    {
        if (static_cast<std::size_t>(field) <= row->fields.size() && field > 0) {
            return row->fields[static_cast<std::size_t>(field - 1)].begin;
        }
        return row->column;
    }

    std::string Name() const
    {
        return "rule " + std::to_string(ruleNumber) + " (line " + std::to_string(row->line) + ")";
    }
};

enum class Kind { Number, String };

struct Use {
    Kind kind;
    int rule;
    // Set to 0 once a mixture was reported for this parameter, which mutes later ones.
    int line;
};

// What a comparison compares a parameter with: a number or a string, if either.
void RecordUses(const ConditionOutline& outline, const RuleSite& site,
                std::map<std::string, Use>& uses, std::vector<Finding>& findings)
{
    for (const OutlineNode& node : outline.nodes) {
        const OutlineNode* param = nullptr;
        const OutlineNode* other = nullptr;
        if (!ComparedOperands(outline, node, param, other)) {
            continue;
        }
        Kind kind;
        if (other->type == NODE_STRING) {
            kind = Kind::String;
        } else if (other->type == NODE_NUMERIC && other->numberLength == other->text.size()) {
            kind = Kind::Number;
        } else {
            // BLANK, or a number with text after it such as 10mm, says nothing certain about the
            // kind, so it neither sets nor contradicts one.
            continue;
        }
        // The key ignores case, so [Size] and [size] are judged as one parameter. The first
        // comparison fixes the kind, and later ones are held against it.
        const std::string key = Folded(param->param);
        auto found = uses.find(key);
        if (found == uses.end()) {
            uses[key] = {kind, site.ruleNumber, site.row->line};
        } else if (found->second.kind != kind && found->second.line > 0) {
            findings.push_back(site.At(2, param->at, "[" + param->param + "] is compared with " +
                (kind == Kind::String ? "a string" : "a number") + " here and with " +
                (kind == Kind::String ? "a number" : "a string") + " in rule " +
                std::to_string(found->second.rule) + " (line " + std::to_string(found->second.line) + ")",
                "mixed-types"));
            found->second.line = 0;  // once per parameter is enough
        }
    }
}

// Where a condition seems to stand in the drawing field: its first operator or "[";
// npos when the field reads as a file name.
std::size_t ConditionInDrawing(const std::string& file)
{
    std::size_t at = std::string::npos;
    for (const char* op : {"==", "!=", ">=", "<=", "&&", "||"}) {
        // npos is the largest size_t, so an operator that is not found never wins the minimum.
        at = std::min(at, file.find(op));
    }
    if (at == std::string::npos) {
        return at;
    }
    // A bracket alone does not count, since a file name may contain one; it only moves the place
    // back to where the condition starts. For "door.dwg [A] == 1" the operator is at 13 and the
    // bracket at 9, so the result is 9.
    const std::size_t bracket = file.find('[');
    return bracket != std::string::npos && bracket < at ? bracket : at;
}

// One use of a parameter in a rule, as spelt there.
struct Spelling {
    std::string name;
    RuleSite site;
    std::size_t at;
    std::string written;  // the parameter as the condition writes it, "[" to "]"; "" when unknown
};

// Parameter names used by one rule only that are a slip away from one that several
// rules use: the host is asked for both, and passes a value for the common one only.
void FindMisspelledParameters(const std::map<std::string, std::vector<Spelling>>& spellings,
                              const std::map<std::string, std::string>& spelling, std::vector<Finding>& findings)
{
    std::vector<std::string> common;
    for (const auto& [folded, uses] : spellings) {
        if (uses.size() >= 2) {
            common.push_back(spelling.at(folded));
        }
    }
    // Indexed, as a component may have thousands of names of each kind; made only when
    // a name used once is there to look up.
    std::optional<NameSuggester> suggester;
    for (const auto& [folded, uses] : spellings) {
        if (uses.size() != 1 || folded.size() < 3) {
            continue;
        }
        const std::string& name = spelling.at(folded);
        if (!suggester) {
            suggester.emplace(common);
        }
        const std::string closest = suggester->Closest(name);
        if (closest.empty() || EqualFolded(closest, name)) {
            continue;
        }
        const std::size_t rules = spellings.at(Folded(closest)).size();
        const Spelling& use = uses.front();
        findings.push_back(use.site.At(2, use.at, "[" + name + "] is used by this rule only, [" + closest + "] by " +
            std::to_string(rules) + " rules: is it misspelt? The host is asked for both", "misspelt-parameter"));
        Finding& finding = findings.back();
        if (!use.written.empty()) {
            finding.fixes.push_back(ReplaceFix(finding.line, finding.column, use.written, "[" + closest + "]"));
        }
    }
}

// A parameter spelt with other letter case in some rules. The component lists it as
// its first rule spells it, and a rule that spells it otherwise never finds its value;
// the mistake is taken to be the spelling fewer rules use, reported where it stands.
// Gives the spelling meant for each parameter, by its folded name.
std::map<std::string, std::string> FindLetterCase(const std::map<std::string, std::vector<Spelling>>& spellings,
                                                  std::vector<Finding>& findings)
{
    std::map<std::string, std::string> meantSpelling;
    for (const auto& [folded, uses] : spellings) {
        std::map<std::string, std::size_t> rules;
        for (const Spelling& use : uses) {
            ++rules[use.name];
        }
        const std::string& listed = uses.front().name;
        std::string meant = listed;  // the most used spelling; the listed one on a tie
        for (const auto& [name, count] : rules) {
            meant = count > rules[meant] ? name : meant;
        }
        meantSpelling[folded] = meant;
        for (const Spelling& use : uses) {
            if (use.name == meant) {
                continue;
            }
            const std::string others = std::to_string(rules[meant]) + (rules[meant] == 1 ? " rule" : " rules");
            Finding finding;
            if (use.name == listed) {
                finding = use.site.At(2, use.at, "[" + use.name + "] is spelt [" + meant + "] in " +
                    others + ": the component lists it as " + use.name + " (its first use, here), so the host "
                    "passes " + use.name + "=... and those rules cannot be evaluated; write [" + meant + "]",
                    "letter-case");
            } else {
                finding = use.site.At(2, use.at, "[" + use.name + "] is listed as " + listed + " (rule " +
                    std::to_string(uses.front().site.ruleNumber) + "), so the host passes " + listed + "=...; this rule looks for " +
                    use.name + " and cannot be evaluated; write [" + meant + "]", "letter-case");
            }
            if (!use.written.empty()) {
                finding.fixes.push_back(ReplaceFix(finding.line, finding.column, use.written, "[" + meant + "]"));
            }
            findings.push_back(std::move(finding));
        }
    }
    return meantSpelling;
}

// How far the check of a file has come, in rows.
struct Done {
    // Runs on across all components, with the total set before the first one, so the progress does
    // not start again for each table.
    std::size_t rows = 0;
    std::size_t of = 0;
};

// One row of a component, as the library read it.
struct RuleRow {
    const CzoTable* table;
    const TablePlace* place;
    int row;                 // 1-based
    const char* file;
    std::string condition;
    const char* third;
};

// What a rule's own texts give, whatever the rules before it: worked out for many rules
// at once, on every core, then taken in rule order.
struct RuleReading {
    ConditionOutline outline;
    std::vector<ConditionFinding> conditionFindings;
    std::vector<ConditionFinding> impossible;
    std::string grouped;     // the grouped rendering of a sound condition; "" otherwise
    std::size_t drawingAt = std::string::npos;  // where the drawing field seems to hold a condition
    bool droppedQuote = false;  // a quoted condition whose closing quote came early
    bool alwaysHolds = false;   // a condition without parameters that holds
};

bool Skipped(const RuleRow& rule)
{
    return (!rule.file || !*rule.file) && rule.condition.empty();
}

// A quoted condition whose closing quote came early: the reader dropped the rest.
bool DroppedQuote(const RuleRow& rule)
{
    const RowPlace& row = rule.place->rows[static_cast<std::size_t>(rule.row - 1)];
    return row.fields.size() >= 2 && row.fields[1].quoted && row.fields[1].dropped > 0;
}

void ReadRule(const RuleRow& rule, RuleReading& reading)
{
    if (Skipped(rule)) {
        return;
    }
    reading.outline = OutlineCondition(rule.condition);
    reading.droppedQuote = DroppedQuote(rule);
    if (!reading.droppedQuote) {
        reading.conditionFindings = CheckCondition(rule.condition, reading.outline);
    }
    reading.impossible = FindImpossible(reading.outline);
    // Only a condition without parameters can hold for every host: evaluate it then.
    reading.alwaysHolds = reading.outline.params.empty() && Holds(CzoCondition(rule.condition.c_str()).Result(""));
    if (!reading.droppedQuote && reading.conditionFindings.empty()) {
        reading.grouped = RenderCondition(reading.outline);
    }
    if (rule.file && *rule.file) {
        reading.drawingAt = ConditionInDrawing(rule.file);
    }
}

// The findings that depend on a component's rules taken in order: what an earlier rule
// shadows, repeats or spells otherwise.
class ComponentCheck {
public:
    ComponentCheck(const std::set<int>& cutLines, std::vector<Finding>& findings,
                   std::set<std::pair<int, std::size_t>>& explained)
        : m_cutLines(cutLines), m_findings(findings), m_explained(explained)
    {
    }

    void Rule(const RuleRow& rule, const RuleReading& reading);
    // After the last rule.
    void Finish() { FindMisspelledParameters(m_spellings, FindLetterCase(m_spellings, m_findings), m_findings); }

private:
    const std::set<int>& m_cutLines;
    std::vector<Finding>& m_findings;
    std::set<std::pair<int, std::size_t>>& m_explained;
    std::map<std::string, Use> m_uses;
    std::map<std::string, std::vector<Spelling>> m_spellings;  // folded -> every use, in rule order
    std::map<std::string, RuleSite> m_conditions;  // grouped rendering -> first rule with it
    std::optional<RuleSite> m_alwaysHolds;
    // The rule that always holds swallowed its condition: that finding explains the rest.
    bool m_swallowedAlwaysHolds = false;
    int m_ruleNumber = 0;
};

void ComponentCheck::Rule(const RuleRow& rule, const RuleReading& reading)
{
    std::vector<Finding>& findings = m_findings;
    const char* file = rule.file;
    const std::string& condition = rule.condition;
    const int r = rule.row;
    const RuleSite site{rule.place, &rule.place->rows[static_cast<std::size_t>(r - 1)], r, ++m_ruleNumber};
    if (m_alwaysHolds && !m_swallowedAlwaysHolds) {
        findings.push_back(site.At(1, 0, "this rule can never be reached: " + m_alwaysHolds->Name() +
            " always holds", "unreachable"));
    }
    if (!file || !*file) {
        findings.push_back(site.At(1, 0, "a rule without a drawing file: when it matches, the host gets no file",
                                   "no-drawing"));
    } else if (const std::size_t at = reading.drawingAt; at != std::string::npos) {
        findings.push_back(site.At(1, at, std::string("the drawing field holds a condition (a \";\" or a "
            "missing comma before it?): ") + (condition.empty() ? "this rule has no condition, so it always "
            "holds, and" : "when it holds,") + " the host gets \"" + file + "\" as the file name",
            "condition-in-drawing"));
    }
    const char* third = rule.third;
    const bool emptyCondition = condition.empty() && third && *third;
    if (emptyCondition) {
        findings.push_back(site.At(3, 0, "the condition field is empty (a second comma?): this rule has no "
            "condition, so it always holds and catches everything; its condition stands in field 3, "
            "which is ignored", "empty-condition"));
    } else if (third) {
        findings.push_back(site.At(3, 0, "fields after the second are ignored (a comma in the condition?)",
                                   "extra-fields"));
    }
    const ConditionOutline& outline = reading.outline;
    if (reading.droppedQuote) {
        // This explains the reader's own finding on the dropped text; one is enough.
        m_explained.insert({site.row->line, site.row->fields[1].dropped});
        findings.push_back(site.At(2, 0, "a condition that begins with a double quote is read as a quoted "
            "field: the reader keeps only " + condition + " and drops the rest; write the parameter first, "
            "as [Type] == \"" + condition + "\"", "quoted-condition"));
    } else {
        for (const ConditionFinding& f : reading.conditionFindings) {
            findings.push_back(site.At(2, f));
        }
    }
    if (!m_alwaysHolds && reading.alwaysHolds) {
        m_alwaysHolds = site;
        // Its own finding, or the cut of its line, explains the rules it shadows.
        m_swallowedAlwaysHolds = emptyCondition || m_cutLines.count(site.row->line) != 0 ||
                                 reading.drawingAt != std::string::npos;
    }
    RecordUses(outline, site, m_uses, findings);
    for (const ConditionFinding& f : reading.impossible) {
        findings.push_back(site.At(2, f));
    }
    if (!reading.grouped.empty()) {
        const auto [earlier, isNew] = m_conditions.emplace(reading.grouped, site);
        if (!isNew) {
            findings.push_back(site.At(2, 0, "the same condition as " + earlier->second.Name() +
                ": this rule can never be reached", "repeated-condition"));
        }
    }
    for (const std::string& name : outline.params) {
        std::size_t at = 0;
        std::string written;
        for (const OutlineNode& node : outline.nodes) {
            if ((node.type & NODE_PARAM) && node.param == name) {
                at = node.at;
                written = node.text.substr(0, node.text.find(']') + 1);
                break;
            }
        }
        m_spellings[Folded(name)].push_back({name, site, at, written});
    }
}

// Rules read at once: enough to keep every core busy, few enough to keep their
// readings small beside the file.
constexpr std::size_t kRulesAtOnce = 4096;
// Fewer rules than this are read in one thread.
constexpr std::size_t kRulesPerThread = 512;

}  // namespace

void CheckDefaults(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings)
{
    // Places of reader findings that a finding on the rule explains better.
    std::set<std::pair<int, std::size_t>> explained;
    Done done;
    const std::set<int> cutLines(scan.cutLines.begin(), scan.cutLines.end());
    for (const TablePlace& place : scan.tables) {
        done.of += place.rows.size();
    }
    // The rows of every component in file order, read a block at a time on every core
    // and then taken in order, component by component.
    std::vector<RuleRow> rules;
    std::vector<RuleReading> readings;
    std::optional<ComponentCheck> component;
    const CzoTable* current = nullptr;
    auto takeBlock = [&]() {
        readings.resize(rules.size());
        InParallel(rules.size(), kRulesPerThread, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                readings[i] = RuleReading();  // the last block's, freed here rather than in one thread
                ReadRule(rules[i], readings[i]);
            }
        });
        for (std::size_t i = 0; i < rules.size(); ++i) {
            ReportProgress("checking", ++done.rows, done.of);
            if (rules[i].table != current) {
                if (component) {
                    component->Finish();
                }
                component.emplace(cutLines, findings, explained);
                current = rules[i].table;
            }
            if (!Skipped(rules[i])) {
                component->Rule(rules[i], readings[i]);
            }
        }
        rules.clear();
    };
    for (int i = 0; i < file.GetTableCount(); ++i) {
        const CzoTable* table = file.GetTable(i);
        const TablePlace* place = scan.Find(table->GetName());
        if (!place) {
            continue;
        }
        for (int r = 1; r <= table->GetRowCount() && static_cast<std::size_t>(r) <= place->rows.size(); ++r) {
            const char* condition = table->GetField(r, 2);
            rules.push_back({table, place, r, table->GetField(r, 1), condition ? condition : "", table->GetField(r, 3)});
            if (rules.size() == kRulesAtOnce) {
                takeBlock();
            }
        }
    }
    takeBlock();
    if (component) {
        component->Finish();
    }
    findings.erase(std::remove_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return std::string(f.check) == "text-after-quote" && explained.count({f.line, f.column}) != 0;
    }), findings.end());
}

}  // namespace kovra_tool
