#ifndef KOVRA_TOOL_VALUES_TEXT_H
#define KOVRA_TOOL_VALUES_TEXT_H

// What a parameter gets from a values text, and why it gets nothing, as the library's
// own search answers, so that `pick` can name the parameter and the reason; and the
// assignments of a values text as a person wrote them, to find names no rule asks for.

#include <string>
#include <vector>

namespace kovra_tool {

enum class ValueProblem {
    None,                // the parameter gets a value
    BareWord,            // a value that is no number, string or BLANK: read as 0
    NumberWithText,      // a number followed by text: only the number is read
    EmptyName,           // "[]": a parameter without a name
    NotFound,            // the name is nowhere in the values text
    NoAssignment,        // the name is there, but never followed by "="
    EmptyValue,          // nothing usable after the "="
    UnterminatedString,  // a string value whose closing quote is missing
};

struct ReceivedValue {
    ValueProblem problem = ValueProblem::NotFound;
    std::string text;    // the value as written: "Gate" with its quotes, BLANK, 4
};

// Looks for the value of the parameter spelled name (letter case counts).
ReceivedValue FindValue(const std::string& values, const std::string& name);

// Whether the parameter gets no value at all, so a condition using it cannot be evaluated.
bool IsMissing(ValueProblem problem);

// A short explanation of the problem for the parameter, for messages.
std::string DescribeValueProblem(const ReceivedValue& value, const std::string& name);

// One assignment of a values text as a person wrote it: the pieces between commas
// and semicolons outside quotes.
struct Assignment {
    std::string text;    // the piece, trimmed
    std::string name;    // before the "=", trimmed; empty when there is no "="
};
std::vector<Assignment> SplitAssignments(const std::string& values);

}  // namespace kovra_tool

#endif
