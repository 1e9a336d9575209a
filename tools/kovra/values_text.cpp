/*
 * Answers two questions about a values text: what one parameter receives, and which assignments
 * the text is made of. FindValue leaves the search to the library and turns its result into a
 * ValueProblem, adding its own check on numbers; IsMissing and DescribeValueProblem then interpret
 * that result. SplitAssignments stands apart: it cuts the text by its own simple rules and does
 * not ask the library.
 */
#include "values_text.h"

#include <cstdlib>

#include "conditions/values_text.h"
#include "kovra/zo.h"
#include "source_lines.h"

namespace kovra_tool {

ReceivedValue FindValue(const std::string& values, const std::string& name)
{
    using kovra::detail::ValueLookup;
    kovra::detail::ParameterValue value;
    std::string_view written;
    switch (kovra::detail::LookUpParameterValue(values.c_str(), name, value, written)) {
    case ValueLookup::EmptyName:
        return {ValueProblem::EmptyName, ""};
    case ValueLookup::NotFound:
        return {ValueProblem::NotFound, ""};
    case ValueLookup::NoAssignment:
        return {ValueProblem::NoAssignment, ""};
    case ValueLookup::EmptyValue:
        return {ValueProblem::EmptyValue, ""};
    case ValueLookup::UnterminatedString:
        return {ValueProblem::UnterminatedString, std::string(written)};
    case ValueLookup::Found:
        break;
    }
    const std::string text(written);
    if (value.kind != NODE_NUMERIC) {
        return {ValueProblem::None, text};
    }
    // How much of the text makes the number: the tool runs in the C locale, in which
    // the library reads numbers.
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to the number: 4 is read whole, 4mm
    // stops after one of three characters and becomes NumberWithText, and Gate yields nothing and
    // becomes BareWord.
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
    // Runs one position past the end, where a made-up comma closes the last piece, so the loop
    // needs no separate flush after it.
    for (std::size_t i = 0; i <= values.size(); ++i) {
        const char c = i < values.size() ? values[i] : ',';
        if (c == '"') {
            quoted = !quoted;
        }
        // Separators inside quotes belong to the piece: A="x,y";B=2 splits into A="x,y" and B=2.
        // The made-up comma counts even while a quote is open, so a piece with an unclosed string
        // is still returned.
        if ((quoted && i < values.size()) || (c != ',' && c != ';')) {
            piece += c;
            continue;
        }
        Assignment a;
        a.text = Trimmed(piece);
        const std::size_t equals = a.text.find('=');
        if (equals != std::string::npos) {
            a.name = Trimmed(a.text.substr(0, equals));
        }
        // Blank pieces are dropped: A=1,,B=2; gives two assignments, not four.
        if (!a.text.empty()) {
            pieces.push_back(a);
        }
        piece.clear();
    }
    return pieces;
}

}  // namespace kovra_tool
