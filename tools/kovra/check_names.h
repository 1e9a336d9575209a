#ifndef KOVRA_TOOL_CHECK_NAMES_H
#define KOVRA_TOOL_CHECK_NAMES_H

// Every kind of finding `kovra check` reports: the name shown after each finding (and
// accepted by "// kovra: ignore NAME"), whether it is an error or a warning, and a
// line that describes it for machine-readable reports.

#include <cstddef>
#include <string>

namespace kovra_tool {

enum class Severity { Error, Warning };

struct CheckName {
    const char* name;
    Severity severity;
    const char* summary;
};

// The known checks, in the order the docs list them.
extern const CheckName kCheckNames[];
extern const std::size_t kCheckNameCount;

// The check of that name; null when there is none.
const CheckName* FindCheckName(const std::string& name);

// "error" or "warning".
const char* SeverityWord(Severity severity);

}  // namespace kovra_tool

#endif
