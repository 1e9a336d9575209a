#ifndef KOVRA_TOOL_CHECK_NAMES_H
#define KOVRA_TOOL_CHECK_NAMES_H

// Every kind of finding `kovra check` reports: the name shown after each finding (and
// accepted by "// kovra: ignore NAME"), whether it is an error or a warning, and a
// line that describes it for machine-readable reports, with the help `kovra help CHECK`
// prints.

#include <cstddef>
#include <string>

namespace kovra_tool {

enum class Severity { Error, Warning };

struct CheckName {
    const char* name;
    Severity severity;
    const char* summary;  // one line
    const char* meaning;  // what the finding means for the host
    const char* example;  // a line that has it ("\n" between lines)
    const char* fix;      // what to change
};

// The known checks, in the order the docs list them.
extern const CheckName kCheckNames[];
extern const std::size_t kCheckNameCount;

// The check of that name; null when there is none.
const CheckName* FindCheckName(const std::string& name);

// "error" or "warning".
const char* SeverityWord(Severity severity);

// Where the check's page of the docs is, for SARIF's helpUri.
std::string CheckPageUri(const CheckName& check);

}  // namespace kovra_tool

#endif
