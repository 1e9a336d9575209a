#ifndef KOVRA_TOOL_DEFAULTS_FILE_H
#define KOVRA_TOOL_DEFAULTS_FILE_H

// A defaults file loaded into the library's registry, together with where each rule
// stands in the file.

#include <memory>
#include <string>
#include <vector>

#include "kovra/kovra.h"
#include "input_file.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool {

// The rows of a defaults table that become rules: all but those whose first two fields
// are both empty, in order.
std::vector<const RowPlace*> RuleRows(const TablePlace& table);

struct DefaultsFile {
    std::string path;            // as shown in messages
    InputFile input;
    SourceFile source;
    TableScan scan;
    std::unique_ptr<CKovraDefault> registry = std::make_unique<CKovraDefault>();

    // The line of a component's rule (0-based), 0 when it cannot be told.
    int RuleLine(const char* component, int rule) const;
};

// Loads path; false, after a message that names the file, when it cannot be read.
bool LoadDefaults(const std::string& path, DefaultsFile& out);
// Opens the defaults file whose input is loaded already (out.input), as LoadDefaults does.
bool OpenLoadedDefaults(DefaultsFile& out);

// Why the file has no component of that name, as " (...)", or a did-you-mean; may be "".
std::string WhyNoComponent(const DefaultsFile& defaults, const std::string& name);

// The component of that name; null, after a message, when the file has none.
CKovraComponent* RequireComponent(const DefaultsFile& defaults, const std::string& name);

// Whether a condition result counts as holding.
bool Holds(double result);

}  // namespace kovra_tool

#endif
