#include "components/pick_doubt.h"

#include <algorithm>
#include <vector>

#include "conditions/condition_explanation.h"
#include "conditions/condition_internals.h"
#include "conditions/values_reading.h"
#include "kovra/pick_trace.h"

namespace kovra::detail {
namespace {

int StateOf(ValueLookup lookup)
{
    switch (lookup) {
    case ValueLookup::Found: return VALUE_FOUND;
    case ValueLookup::EmptyName: return VALUE_NO_NAME;
    case ValueLookup::NotFound: return VALUE_NOT_FOUND;
    case ValueLookup::NoAssignment: return VALUE_NO_ASSIGNMENT;
    case ValueLookup::EmptyValue: return VALUE_EMPTY;
    case ValueLookup::UnterminatedString: return VALUE_UNTERMINATED;
    }
    return VALUE_NOT_FOUND;
}

struct SpellingValue {
    std::string_view spelling;
    bool usable;
    ParameterValue value;
};

bool BySpelling(const SpellingValue& a, std::string_view b) { return a.spelling < b; }

const SpellingValue* Find(const std::vector<SpellingValue>& values, std::string_view spelling)
{
    const auto at = std::lower_bound(values.begin(), values.end(), spelling, BySpelling);
    return at != values.end() && at->spelling == spelling ? &*at : nullptr;
}

}  // namespace

int ReadValueState(const char* values, std::string_view spelling, ParameterValue& value, std::string_view& written,
                   std::string_view* assigned)
{
    const int state = StateOf(LookUpParameterValue(values, spelling, value, written, assigned));
    if (state != VALUE_FOUND || value.kind != NODE_NUMERIC) {
        return state;
    }
    switch (ReadNumberRun(written)) {
    case NumberRun::Number: break;
    case NumberRun::NumberWithText: return VALUE_NUMBER_WITH_TEXT;
    case NumberRun::NoNumber: return VALUE_BARE_WORD;
    }
    return state;
}

bool IsUsableValueState(int state)
{
    return state == VALUE_FOUND || state == VALUE_NUMBER_WITH_TEXT || state == VALUE_BARE_WORD;
}

bool IsPickDoubtful(const CKovraComponent& component, const char* values, const CKovraComponentItem* picked)
{
    if (!values) {
        return false;  // nothing is read and no rule is tried
    }
    std::vector<SpellingValue> spellings;
    for (int r = 0; r < component.GetItemCount(); ++r) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(component.GetItem(r)->GetCondition());
        for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
            spellings.push_back({parsed.GetParameterSpelling(p), false, {}});
        }
    }
    std::sort(spellings.begin(), spellings.end(),
              [](const SpellingValue& a, const SpellingValue& b) { return a.spelling < b.spelling; });
    spellings.erase(std::unique(spellings.begin(), spellings.end(),
                                [](const SpellingValue& a, const SpellingValue& b) { return a.spelling == b.spelling; }),
                    spellings.end());
    bool anyMissing = false;
    for (SpellingValue& spelling : spellings) {
        std::string_view written;
        const int state = ReadValueState(values, spelling.spelling, spelling.value, written, nullptr);
        if (state == VALUE_NUMBER_WITH_TEXT || state == VALUE_BARE_WORD) {
            return true;
        }
        spelling.usable = IsUsableValueState(state);
        anyMissing = anyMissing || !spelling.usable;
    }
    std::vector<WrittenAssignment> pieces;
    SplitAssignments(values, pieces);
    for (const WrittenAssignment& piece : pieces) {
        if (!piece.hasEquals || !Find(spellings, piece.name)) {
            return true;
        }
    }
    if (!anyMissing) {
        return false;  // a rule lacks a value only through a parameter without one
    }
    // The rules tried: up to the one picked, every rule when none is.
    std::vector<const ParameterValue*> given;
    std::vector<double> results;
    for (int r = 0; r < component.GetItemCount(); ++r) {
        CKovraComponentItem* rule = component.GetItem(r);
        const ParsedCondition& parsed = ConditionInternals::Parsed(rule->GetCondition());
        given.clear();
        bool lacking = false;
        for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
            const SpellingValue* spelling = Find(spellings, parsed.GetParameterSpelling(p));
            lacking = lacking || !spelling->usable;
            given.push_back(spelling->usable ? &spelling->value : nullptr);
        }
        if (lacking) {
            const ConditionExplanation explanation = ExplainCondition(parsed, given, results);
            if (explanation.outcome == ConditionOutcome::NoValue && explanation.couldHold) {
                return true;
            }
        }
        if (rule == picked) {
            break;
        }
    }
    return false;
}

}  // namespace kovra::detail
