#ifndef KOVRA_TOOL_VALUES_TEXT_H
#define KOVRA_TOOL_VALUES_TEXT_H

// Why a parameter gets no value from a values text. The library only says that a
// condition cannot be evaluated; this search follows the library's rules for finding
// a parameter's value so that `pick --explain` can name the parameter and the reason.

#include <string>

namespace kovra_tool {

enum class ValueProblem {
    None,                // the parameter gets a value
    EmptyName,           // "[]": a parameter without a name
    NotFound,            // the name is nowhere in the values text
    NoAssignment,        // the name is there, but never followed by "="
    EmptyValue,          // nothing usable after the "="
    UnterminatedString,  // a string value whose closing quote is missing
};

// Looks for the value of the parameter spelled name (letter case counts).
ValueProblem FindValue(const std::string& values, const std::string& name);

// A short explanation of the problem for the parameter, for messages.
std::string DescribeValueProblem(ValueProblem problem, const std::string& name);

}  // namespace kovra_tool

#endif
