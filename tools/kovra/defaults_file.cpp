/*
 * Loads a defaults file into two views used side by side: the library's registry, which holds the
 * components, and a scan of the same input, which knows where the rows stand. LoadDefaults reads
 * the input and then has OpenLoadedDefaults fill both views; the lookups rely on that having
 * succeeded. RuleRows ties the views together, as a rule's number is its position among the rows
 * that are not empty.
 */
#include "defaults_file.h"

#include "cli.h"
#include "suggest.h"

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
            // The pointers lead into table.rows, so the table must stay alive and unchanged while
            // they are used.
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

bool LoadDefaults(const std::string& name, DefaultsFile& out)
{
    return LoadInput(name, out.input) && OpenLoadedDefaults(out);
}

bool OpenLoadedDefaults(DefaultsFile& out)
{
    // Set before the open, because the failure message names the path.
    out.path = out.input.shown;
    if (!out.registry->OpenDefault(out.input.libraryPath.c_str())) {
        Fail(kExitUsage, out.path + ": cannot be opened as a defaults file");
        return false;
    }
    ScanFile(out.input.bytes, out.source, out.scan);
    return true;
}

std::string WhyNoComponent(const DefaultsFile& defaults, const std::string& name)
{
    // The scan's own reason goes first, then the encoding; a similar name is offered only when
    // neither applies.
    const std::string why = WhyNoTable(defaults.scan, name);
    if (!why.empty()) {
        return " (" + why + ")";
    }
    if (defaults.source.encoding == Encoding::Utf16) {
        return " (the file is UTF-16 text, which the reader does not read; see kovra check)";
    }
    std::vector<std::string> names;
    for (int i = 0; i < defaults.registry->GetComponentCount(); ++i) {
        names.push_back(defaults.registry->GetComponent(i)->GetName());
    }
    return DidYouMean(name, names);
}

CKovraComponent* RequireComponent(const DefaultsFile& defaults, const std::string& name)
{
    CKovraComponent* component = defaults.registry->GetComponent(name.c_str());
    if (!component) {
        Fail(kExitUsage, defaults.path + ": no component named " + name + WhyNoComponent(defaults, name));
    }
    return component;
}

bool Holds(double result)
{
    // Zero and NO_RESULT both count as not holding; every other value holds.
    return result != 0.0 && result != NO_RESULT;
}

}  // namespace kovra_tool
