#include "defaults_file.h"

#include "cli.h"

namespace kovra_tool {

std::vector<const RowPlace*> RuleRows(const TablePlace& table)
{
    std::vector<const RowPlace*> rules;
    for (const RowPlace& row : table.rows) {
        bool empty = true;
        for (std::size_t i = 0; i < row.fields.size() && i < 2; ++i) {
            empty = empty && row.fields[i].begin == row.fields[i].end;
        }
        if (!empty) {
            rules.push_back(&row);
        }
    }
    return rules;
}

int DefaultsFile::RuleLine(const char* component, int rule) const
{
    const TablePlace* table = component ? scan.Find(component) : nullptr;
    if (!table || rule < 0) {
        return 0;
    }
    const std::vector<const RowPlace*> rules = RuleRows(*table);
    return static_cast<std::size_t>(rule) < rules.size() ? rules[static_cast<std::size_t>(rule)]->line : 0;
}

bool LoadDefaults(const std::string& path, DefaultsFile& out)
{
    std::string bytes;
    if (!LoadInputFile(path, bytes)) {
        return false;
    }
    if (!out.registry->OpenDefault(path.c_str())) {
        Fail(kExitUsage, path + ": cannot be opened as a defaults file");
        return false;
    }
    out.path = path;
    out.source = SplitSource(bytes);
    out.scan = ScanTables(out.source);
    return true;
}

CKovraComponent* RequireComponent(const DefaultsFile& defaults, const std::string& name)
{
    CKovraComponent* component = defaults.registry->GetComponent(name.c_str());
    if (!component) {
        Fail(kExitUsage, defaults.path + ": no component named " + name);
    }
    return component;
}

bool Holds(double result)
{
    return result != 0.0 && result != NO_RESULT;
}

}  // namespace kovra_tool
