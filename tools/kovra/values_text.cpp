#include "values_text.h"

#include "source_lines.h"

namespace kovra_tool {

ValueProblem FindValue(const std::string& values, const std::string& name)
{
    if (name.empty()) {
        return ValueProblem::EmptyName;
    }
    std::size_t at = values.find(name);
    if (at == std::string::npos) {
        return ValueProblem::NotFound;
    }
    std::size_t p = 0;
    for (;;) {
        p = at + name.size();
        while (p < values.size() && IsWhiteSpace(values[p])) {
            ++p;
        }
        if (p < values.size() && values[p] == '=') {
            break;
        }
        at = values.find(name, p);
        if (at == std::string::npos) {
            return ValueProblem::NoAssignment;
        }
    }
    ++p;
    while (p < values.size() && IsWhiteSpace(values[p])) {
        ++p;
    }
    if (p == values.size()) {
        return ValueProblem::EmptyValue;
    }
    if (values.compare(p, 5, "BLANK") == 0) {
        return ValueProblem::None;
    }
    if (values[p] == '"') {
        return values.find('"', p + 1) == std::string::npos ? ValueProblem::UnterminatedString
                                                             : ValueProblem::None;
    }
    const char c = values[p];
    return IsWhiteSpace(c) || c == ',' || c == ';' ? ValueProblem::EmptyValue : ValueProblem::None;
}

std::string DescribeValueProblem(ValueProblem problem, const std::string& name)
{
    switch (problem) {
    case ValueProblem::None:
        break;
    case ValueProblem::EmptyName:
        return "the condition names a parameter without a name ([])";
    case ValueProblem::NotFound:
        return name + " is not in the values text (names are matched with their letter case)";
    case ValueProblem::NoAssignment:
        return name + " is in the values text but never followed by \"=\"";
    case ValueProblem::EmptyValue:
        return name + " has an empty value";
    case ValueProblem::UnterminatedString:
        return "the string value of " + name + " has no closing quote";
    }
    return name + " has a value";
}

}  // namespace kovra_tool
