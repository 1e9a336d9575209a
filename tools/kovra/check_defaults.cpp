// Findings in a defaults file: the conditions, unreachable rules, and parameters that
// the rules of one component use inconsistently.

#include <map>
#include <optional>

#include "check.h"
#include "cli.h"
#include "condition_outline.h"
#include "defaults_file.h"

namespace kovra_tool {

namespace {

// Where a rule stands, to build findings on it.
struct RuleSite {
    const TablePlace* table;
    const RowPlace* row;
    int rowNumber;
    int ruleNumber;

    Finding At(int field, std::size_t offsetInField, const std::string& message) const
    {
        std::size_t column = row->column;
        if (static_cast<std::size_t>(field) <= row->fields.size() && field > 0) {
            column = row->fields[static_cast<std::size_t>(field - 1)].begin + offsetInField;
        }
        return {row->line, column, table->name, rowNumber, field, message};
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
        if (!node.isOperator || !IsOperatorOfClass(node.op.c_str(), OPERATOR_COMPARISON) ||
            node.left < 0 || node.right < 0) {
            continue;
        }
        const OutlineNode& a = outline.nodes[static_cast<std::size_t>(node.left)];
        const OutlineNode& b = outline.nodes[static_cast<std::size_t>(node.right)];
        const OutlineNode* param = (a.type & NODE_PARAM) ? &a : (b.type & NODE_PARAM) ? &b : nullptr;
        const OutlineNode* other = param == &a ? &b : &a;
        if (!param || other->isOperator) {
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
                std::to_string(found->second.rule) + " (line " + std::to_string(found->second.line) + ")"));
            found->second.line = 0;  // once per parameter is enough
        }
    }
}

void CheckComponent(const CzoTable& table, const TablePlace& place, std::vector<Finding>& findings)
{
    std::map<std::string, Use> uses;
    std::map<std::string, std::pair<std::string, int>> spellings;  // folded -> first spelling, rule
    std::optional<RuleSite> alwaysHolds;
    int ruleNumber = 0;
    for (int r = 1; r <= table.GetRowCount() && static_cast<std::size_t>(r) <= place.rows.size(); ++r) {
        const char* file = table.GetField(r, 1);
        const char* text = table.GetField(r, 2);
        const std::string condition = text ? text : "";
        if ((!file || !*file) && condition.empty()) {
            continue;
        }
        const RuleSite site{&place, &place.rows[static_cast<std::size_t>(r - 1)], r, ++ruleNumber};
        if (alwaysHolds) {
            findings.push_back(site.At(1, 0, "this rule can never be reached: rule " +
                std::to_string(alwaysHolds->ruleNumber) + " (line " + std::to_string(alwaysHolds->row->line) +
                ") always holds"));
        }
        if (!file || !*file) {
            findings.push_back(site.At(1, 0, "a rule without a drawing file: when it matches, the host gets no file"));
        }
        if (table.GetField(r, 3)) {
            findings.push_back(site.At(3, 0, "fields after the second are ignored (a comma in the condition?)"));
        }
        for (const ConditionFinding& f : CheckCondition(condition)) {
            findings.push_back(site.At(2, f.at, f.message));
        }
        CzoCondition parsed(condition.c_str());
        if (!alwaysHolds && parsed.GetParameterCount() == 0 && Holds(parsed.Result(""))) {
            alwaysHolds = site;
        }
        const ConditionOutline outline = OutlineCondition(condition);
        RecordUses(outline, site, uses, findings);
        for (int i = 0; i < parsed.GetParameterCount(); ++i) {
            const std::string name = parsed.GetParameter(i);
            auto first = spellings.emplace(Folded(name), std::make_pair(name, site.ruleNumber)).first;
            if (first->second.first == name) {
                continue;
            }
            std::size_t at = 0;
            for (const OutlineNode& node : outline.nodes) {
                if ((node.type & NODE_PARAM) && node.param == name) {
                    at = node.at;
                    break;
                }
            }
            findings.push_back(site.At(2, at, "[" + name + "] is listed as " + first->second.first +
                " (rule " + std::to_string(first->second.second) + "), so the host passes " +
                first->second.first + "=...; this rule looks for " + name + " and cannot be evaluated"));
        }
    }
}

}  // namespace

void CheckDefaults(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings)
{
    for (int i = 0; i < file.GetTableCount(); ++i) {
        const CzoTable* table = file.GetTable(i);
        const TablePlace* place = scan.Find(table->GetName());
        if (place) {
            CheckComponent(*table, *place, findings);
        }
    }
}

}  // namespace kovra_tool
