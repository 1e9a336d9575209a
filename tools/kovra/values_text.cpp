#include "values_text.h"

#include <cstdlib>

#include "source_lines.h"

namespace kovra_tool {

namespace {

// The value text from p up to where the library stops reading it.
std::string ValueAt(const std::string& values, std::size_t p)
{
    if (values[p] == '"') {
        return values.substr(p, values.find('"', p + 1) + 1 - p);
    }
    std::size_t end = p;
    while (end < values.size() && !IsWhiteSpace(values[end]) && values[end] != ',' && values[end] != ';') {
        ++end;
    }
    return values.substr(p, end - p);
}

}  // namespace

ReceivedValue FindValue(const std::string& values, const std::string& name)
{
    if (name.empty()) {
        return {ValueProblem::EmptyName, ""};
    }
    std::size_t at = values.find(name);
    if (at == std::string::npos) {
        return {ValueProblem::NotFound, ""};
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
            return {ValueProblem::NoAssignment, ""};
        }
    }
    ++p;
    while (p < values.size() && IsWhiteSpace(values[p])) {
        ++p;
    }
    if (p == values.size()) {
        return {ValueProblem::EmptyValue, ""};
    }
    if (values.compare(p, 5, "BLANK") == 0) {
        return {ValueProblem::None, "BLANK"};
    }
    if (values[p] == '"') {
        if (values.find('"', p + 1) == std::string::npos) {
            return {ValueProblem::UnterminatedString, values.substr(p)};
        }
        return {ValueProblem::None, ValueAt(values, p)};
    }
    const char c = values[p];
    if (IsWhiteSpace(c) || c == ',' || c == ';') {
        return {ValueProblem::EmptyValue, ""};
    }
    // Numbers are read in the C locale, as the library reads them; the tool runs in it.
    const std::string text = ValueAt(values, p);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    const std::size_t read = static_cast<std::size_t>(end - text.c_str());
    if (read == 0) {
        return {ValueProblem::BareWord, text};
    }
    return {read == text.size() ? ValueProblem::None : ValueProblem::NumberWithText, text};
}

bool IsMissing(ValueProblem problem)
{
    return problem != ValueProblem::None && problem != ValueProblem::BareWord &&
           problem != ValueProblem::NumberWithText;
}

std::string DescribeValueProblem(const ReceivedValue& value, const std::string& name)
{
    switch (value.problem) {
    case ValueProblem::None:
        break;
    case ValueProblem::BareWord:
        return name + "=" + value.text + ": the bare word " + value.text + " reads as the number 0; a string "
               "needs double quotes: " + name + "=\"" + value.text + "\" (a shell drops quotes that are not "
               "inside single quotes)";
    case ValueProblem::NumberWithText:
        return name + "=" + value.text + ": only the number at its start is read";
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

std::vector<Assignment> SplitAssignments(const std::string& values)
{
    std::vector<Assignment> pieces;
    std::string piece;
    bool quoted = false;
    for (std::size_t i = 0; i <= values.size(); ++i) {
        const char c = i < values.size() ? values[i] : ',';
        if (c == '"') {
            quoted = !quoted;
        }
        if (quoted && i < values.size()) {
            piece += c;
            continue;
        }
        if (c != ',' && c != ';') {
            piece += c;
            continue;
        }
        Assignment a;
        a.text = Trimmed(piece);
        const std::size_t equals = a.text.find('=');
        if (equals != std::string::npos) {
            a.name = Trimmed(a.text.substr(0, equals));
        }
        if (!a.text.empty()) {
            pieces.push_back(a);
        }
        piece.clear();
    }
    return pieces;
}

}  // namespace kovra_tool
