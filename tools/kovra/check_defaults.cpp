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
#include "progress.h"
#include "suggest.h"

namespace kovra_tool {

namespace {

// Where a rule stands, to build findings on it.
struct RuleSite {
    const TablePlace* table;
    const RowPlace* row;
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
            continue;
        }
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
        at = std::min(at, file.find(op));
    }
    if (at == std::string::npos) {
        return at;
    }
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
    std::size_t rows = 0;
    std::size_t of = 0;
};

void CheckComponent(const CzoTable& table, const TablePlace& place, const std::set<int>& cutLines,
                    std::vector<Finding>& findings, std::set<std::pair<int, std::size_t>>& explained, Done& done)
{
    std::map<std::string, Use> uses;
    std::map<std::string, std::vector<Spelling>> spellings;  // folded -> every use, in rule order
    std::map<std::string, RuleSite> conditions;  // grouped rendering -> first rule with it
    std::optional<RuleSite> alwaysHolds;
    // The rule that always holds swallowed its condition: that finding explains the rest.
    bool swallowedAlwaysHolds = false;
    int ruleNumber = 0;
    for (int r = 1; r <= table.GetRowCount() && static_cast<std::size_t>(r) <= place.rows.size(); ++r) {
        ReportProgress("checking", ++done.rows, done.of);
        const char* file = table.GetField(r, 1);
        const char* text = table.GetField(r, 2);
        const std::string condition = text ? text : "";
        if ((!file || !*file) && condition.empty()) {
            continue;
        }
        const RuleSite site{&place, &place.rows[static_cast<std::size_t>(r - 1)], r, ++ruleNumber};
        if (alwaysHolds && !swallowedAlwaysHolds) {
            findings.push_back(site.At(1, 0, "this rule can never be reached: " + alwaysHolds->Name() +
                " always holds", "unreachable"));
        }
        if (!file || !*file) {
            findings.push_back(site.At(1, 0, "a rule without a drawing file: when it matches, the host gets no file",
                                       "no-drawing"));
        } else if (const std::size_t at = ConditionInDrawing(file); at != std::string::npos) {
            findings.push_back(site.At(1, at, std::string("the drawing field holds a condition (a \";\" or a "
                "missing comma before it?): ") + (condition.empty() ? "this rule has no condition, so it always "
                "holds, and" : "when it holds,") + " the host gets \"" + file + "\" as the file name",
                "condition-in-drawing"));
        }
        const char* third = table.GetField(r, 3);
        const bool emptyCondition = condition.empty() && third && *third;
        if (emptyCondition) {
            findings.push_back(site.At(3, 0, "the condition field is empty (a second comma?): this rule has no "
                "condition, so it always holds and catches everything; its condition stands in field 3, "
                "which is ignored", "empty-condition"));
        } else if (third) {
            findings.push_back(site.At(3, 0, "fields after the second are ignored (a comma in the condition?)",
                                       "extra-fields"));
        }
        const ConditionOutline outline = OutlineCondition(condition);
        const bool quotedCondition = site.row->fields.size() >= 2 && site.row->fields[1].quoted;
        bool sound = true;
        if (quotedCondition && site.row->fields[1].dropped > 0) {
            // This explains the reader's own finding on the dropped text; one is enough.
            explained.insert({site.row->line, site.row->fields[1].dropped});
            findings.push_back(site.At(2, 0, "a condition that begins with a double quote is read as a quoted "
                "field: the reader keeps only " + condition + " and drops the rest; write the parameter first, "
                "as [Type] == \"" + condition + "\"", "quoted-condition"));
            sound = false;
        } else {
            for (const ConditionFinding& f : CheckCondition(condition, outline)) {
                findings.push_back(site.At(2, f));
                sound = false;
            }
        }
        // Only a condition without parameters can hold for every host: evaluate it then.
        if (!alwaysHolds && outline.params.empty() && Holds(CzoCondition(condition.c_str()).Result(""))) {
            alwaysHolds = site;
            // Its own finding, or the cut of its line, explains the rules it shadows.
            swallowedAlwaysHolds = emptyCondition || cutLines.count(site.row->line) != 0 ||
                                   (file && *file && ConditionInDrawing(file) != std::string::npos);
        }
        RecordUses(outline, site, uses, findings);
        for (const ConditionFinding& f : FindImpossible(outline)) {
            findings.push_back(site.At(2, f));
        }
        const std::string grouped = sound ? RenderCondition(outline) : std::string();
        if (!grouped.empty()) {
            const auto [earlier, isNew] = conditions.emplace(grouped, site);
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
            spellings[Folded(name)].push_back({name, site, at, written});
        }
    }
    FindMisspelledParameters(spellings, FindLetterCase(spellings, findings), findings);
}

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
    for (int i = 0; i < file.GetTableCount(); ++i) {
        const CzoTable* table = file.GetTable(i);
        const TablePlace* place = scan.Find(table->GetName());
        if (place) {
            CheckComponent(*table, *place, cutLines, findings, explained, done);
        }
    }
    findings.erase(std::remove_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return std::string(f.check) == "text-after-quote" && explained.count({f.line, f.column}) != 0;
    }), findings.end());
}

}  // namespace kovra_tool
