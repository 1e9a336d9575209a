/*
 * Turns the library's pick trace into sentences for the user. TracePick comes first: it fills the
 * TracedPick that the other functions read. The trace gives positions, and Slice cuts the words
 * out of the text they refer to: the values text for values and assignments, the rule's condition
 * for the cause of a rule's failure. DescribeValue words the state of one value, and both
 * WhyNoResult and ValuesWarnings build on it.
 */
#include "values_text.h"

#include <cstdio>

#include "suggest.h"

namespace kovra_tool {

namespace {

std::string Slice(const std::string& text, int at, int length)
{
    // A negative position gives an empty string; cast to size_t it would become a huge offset, for
    // which substr throws.
    return at < 0 ? std::string() : text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
}

}  // namespace

bool TracePick(const CKovraComponent& component, const std::string& values, int flags, TracedPick& out)
{
    // Only the address is kept, so the component must outlive out.
    out.component = &component;
    out.values = values;
    // Traces the copy held in out, so that the positions in the trace fit the text that is kept
    // with it.
    if (!out.trace.Trace(component, out.values.c_str(), flags)) {
        std::fprintf(stderr, "kovra: the pick cannot be traced: out of memory\n");
        return false;
    }
    return true;
}

std::string WrittenValue(const TracedPick& pick, int value)
{
    return Slice(pick.values, pick.trace.GetValueAt(value), pick.trace.GetValueLength(value));
}

std::string DescribeValue(const TracedPick& pick, int value)
{
    const std::string name = pick.trace.GetValueName(value);
    const std::string written = WrittenValue(pick, value);
    switch (pick.trace.GetValueState(value)) {
    case VALUE_BARE_WORD:
        // For N=abc this suggests N="abc".
        return name + "=" + written + ": the bare word " + written + " reads as the number 0; a string "
               "needs double quotes: " + name + "=\"" + written + "\" (a shell drops quotes that are not "
               "inside single quotes)";
    case VALUE_NUMBER_WITH_TEXT:
        return name + "=" + written + ": only the number at its start is read";
    case VALUE_NO_NAME:
        return "the condition names a parameter without a name ([])";
    case VALUE_NOT_FOUND:
        return name + " is not in the values text (names are matched with their letter case)";
    case VALUE_OTHER_CASE:
        // The name is shown twice, first as the trace has it and then cut from the values text as
        // the user typed it, so that the difference in case can be seen.
        return name + " is not in the values text, only " +
               Slice(pick.values, pick.trace.GetValueNameAt(value), pick.trace.GetValueNameLength(value)) +
               " (names are matched with their letter case)";
    case VALUE_NO_ASSIGNMENT:
        return name + " is in the values text but never followed by \"=\"";
    case VALUE_EMPTY:
        return name + " has an empty value";
    case VALUE_UNTERMINATED:
        return "the string value of " + name + " has no closing quote";
    default:
        return "";
    }
}

std::string WhyNoResult(const TracedPick& pick, int rule)
{
    // The same index picks the rule in the component and in the trace, so it must be valid in
    // both, and the component must still hold the rules it was traced with.
    const CzoCondition& condition = pick.component->GetItem(rule)->GetCondition();
    const std::string text = condition.GetCondition() ? condition.GetCondition() : "";
    const std::string cause = Slice(text, pick.trace.GetRuleCauseAt(rule), pick.trace.GetRuleCauseLength(rule));
    // The trace counts positions from 0 and the message from 1: a cause at 4 is shown as column 5.
    const std::string column = " (column " + std::to_string(pick.trace.GetRuleCauseAt(rule) + 1) + ")";
    switch (pick.trace.GetRuleOutcome(rule)) {
    case RULE_NO_VALUE:
        // The cause is a parameter here, numbered within its rule; it is mapped to the trace's own
        // value index, which is what DescribeValue takes.
        return DescribeValue(pick, pick.trace.GetRuleParameterValue(rule, pick.trace.GetRuleCauseParameter(rule)));
    case RULE_NO_LEFT_OPERAND:
        return "\"" + cause + "\" has no left operand" + column;
    case RULE_NO_RIGHT_OPERAND:
        return "\"" + cause + "\" has no right operand" + column;
    case RULE_UNREADABLE_OPERAND:
        return "the operand " + cause + " cannot be read (a quote or a bracket is not closed)" + column;
    case RULE_BLANK_ALONE:
        // When the cause is spelled otherwise than BLANK, the message names it first, to tell
        // which operand came out as BLANK.
        return cause == "BLANK" ? "BLANK alone is no condition" + column
                                : cause + " is BLANK, and BLANK alone is no condition" + column;
    case RULE_NO_RESULT_NUMBER:
        return cause + " is -9999999999, the number that stands for no result" + column;
    default:
        return "the condition could not be read (out of memory)";
    }
}

std::vector<std::string> ValuesWarnings(const TracedPick& pick)
{
    const CKovraPickTrace& trace = pick.trace;
    std::vector<std::string> warnings;
    std::vector<std::string> asked;
    for (int v = 0; v < trace.GetValueCount(); ++v) {
        // Every name is collected, whatever its state, before the second loop hands the full list
        // to DidYouMean for its suggestions.
        asked.push_back(trace.GetValueName(v));
        const int state = trace.GetValueState(v);
        // These two states are read, but otherwise than written. The other states DescribeValue
        // can word, such as a missing or empty value, add no warning here and are told through
        // WhyNoResult.
        if (state == VALUE_BARE_WORD || state == VALUE_NUMBER_WITH_TEXT) {
            warnings.push_back(DescribeValue(pick, v));
        }
    }
    const std::string component = pick.component->GetName() ? pick.component->GetName() : "";
    for (int a = 0; a < trace.GetAssignmentCount(); ++a) {
        const std::string name = trace.GetAssignmentName(a);
        switch (trace.GetAssignmentState(a)) {
        case ASSIGNMENT_NO_EQUALS:
            warnings.push_back("\"" + Slice(pick.values, trace.GetAssignmentAt(a), trace.GetAssignmentLength(a)) +
                               "\" assigns nothing: a value is given as NAME=VALUE");
            break;
        case ASSIGNMENT_UNKNOWN:
            warnings.push_back(name + " is not a parameter of " + component + DidYouMean(name, asked) +
                               "; see kovra params");
            break;
        case ASSIGNMENT_OTHER_CASE:
            warnings.push_back(name + " is not a parameter of " + component + " (did you mean " +
                               trace.GetValueName(trace.GetAssignmentValue(a)) +
                               "? names are matched with their letter case)");
            break;
        default:
            break;
        }
    }
    return warnings;
}

}  // namespace kovra_tool
