#include "components/pick_doubt.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "conditions/condition_explanation.h"
#include "conditions/condition_internals.h"
#include "conditions/values_reading.h"
#include "kovra/pick_trace.h"
#include "platform/c_locale.h"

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

// Whether a rule that lacks a value (given null for it) fails only for want of it and
// could hold with one: what makes a pick that passes over it doubtful.
bool MissingValueCouldHold(const ParsedCondition& parsed, const std::vector<const ParameterValue*>& given,
                           std::vector<double>& results)
{
    const ConditionExplanation explanation = ExplainCondition(parsed, given, results);
    return explanation.outcome == ConditionOutcome::NoValue && explanation.couldHold;
}

bool BySpelling(const SpellingValue& a, std::string_view b) { return a.spelling < b; }

const SpellingValue* Find(const std::vector<SpellingValue>& values, std::string_view spelling)
{
    const auto at = std::lower_bound(values.begin(), values.end(), spelling, BySpelling);
    return at != values.end() && at->spelling == spelling ? &*at : nullptr;
}

bool IsSpace(char c) { return platform::IsSpace(static_cast<unsigned char>(c)); }

// Digits with at most one "." and a sign before them: a number that atof reads whole.
bool IsPlainDecimal(std::string_view run)
{
    std::size_t i = run[0] == '+' || run[0] == '-' ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < run.size(); ++i) {
        if (run[i] >= '0' && run[i] <= '9') {
            digit = true;
        } else if (run[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Whether a number run that is not a number alone follows some "=" of the text, as
// a value is read after it; every value a spelling gets is read after one of them.
bool AnyNumberWithText(const char* values)
{
    for (const char* equals = std::strchr(values, '='); equals; equals = std::strchr(equals + 1, '=')) {
        const char* p = equals + 1;
        while (IsSpace(*p)) {
            ++p;
        }
        if (!*p || *p == '"' || std::strncmp(p, "BLANK", 5) == 0) {
            continue;
        }
        const char* end = p;
        while (*end && !IsSpace(*end) && *end != ',' && *end != ';') {
            ++end;
        }
        const std::string_view run(p, static_cast<std::size_t>(end - p));
        if (!run.empty() && !IsPlainDecimal(run) && ReadNumberRun(run) != NumberRun::Number) {
            return true;
        }
    }
    return false;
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
    // Components name few parameters, over and over: while the spellings kept are few, a
    // repeat is found among them and not kept; past that the sort drops the repeats.
    constexpr std::size_t kFew = 16;
    std::vector<SpellingValue> spellings;
    for (int r = 0; r < component.GetItemCount(); ++r) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(component.GetItem(r)->GetCondition());
        for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
            const std::string_view spelling = parsed.GetParameterSpelling(p);
            const auto same = [spelling](const SpellingValue& kept) { return kept.spelling == spelling; };
            if (spellings.size() >= kFew || std::none_of(spellings.begin(), spellings.end(), same)) {
                spellings.push_back({spelling, false, {}});
            }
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
        if (lacking && MissingValueCouldHold(parsed, given, results)) {
            return true;
        }
        if (rule == picked) {
            break;
        }
    }
    return false;
}

void FormPickDoubt::Prepare(const CompiledRules& form)
{
    m_bySpelling.resize(form.SlotCount());
    for (std::size_t s = 0; s < m_bySpelling.size(); ++s) {
        m_bySpelling[s] = static_cast<std::uint32_t>(s);
    }
    std::sort(m_bySpelling.begin(), m_bySpelling.end(), [&form](std::uint32_t a, std::uint32_t b) {
        return form.SlotSpelling(a) < form.SlotSpelling(b);
    });
}

void FormPickDoubt::Clear() noexcept { m_bySpelling.clear(); }

bool FormPickDoubt::IsSpelling(const CompiledRules& form, std::string_view name) const
{
    const auto at = std::lower_bound(m_bySpelling.begin(), m_bySpelling.end(), name,
                                     [&form](std::uint32_t slot, std::string_view n) { return form.SlotSpelling(slot) < n; });
    return at != m_bySpelling.end() && form.SlotSpelling(*at) == name;
}

bool FormPickDoubt::NumberWithText(const CompiledRules& form, const char* values,
                                   const std::vector<SlotValue>& slots) const
{
    if (!AnyNumberWithText(values)) {
        return false;
    }
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (slots[s].found && slots[s].value.kind == NODE_NUMERIC) {
            ParameterValue value;
            std::string_view written;
            const int state = ReadValueState(values, form.SlotSpelling(s), value, written, nullptr);
            if (state == VALUE_NUMBER_WITH_TEXT || state == VALUE_BARE_WORD) {
                return true;
            }
        }
    }
    return false;
}

bool FormPickDoubt::MissingValueCouldMatter(const CompiledRules& form, std::size_t rule,
                                            const std::vector<SlotValue>& slots)
{
    const ParsedCondition& parsed = form.RuleParse(rule);
    m_given.clear();
    bool lacking = false;
    for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
        const SlotValue& slot = slots[form.RuleSlot(rule, p)];
        lacking = lacking || !slot.found;
        m_given.push_back(slot.found ? &slot.value : nullptr);
    }
    return lacking && MissingValueCouldHold(parsed, m_given, m_results);
}

bool FormPickDoubt::IsDoubtful(const CompiledRules& form, const Rules& rules, const char* values,
                               const std::vector<SlotValue>& slots, const CKovraComponentItem* picked)
{
    if (!values) {
        return false;  // nothing is read and no rule is tried
    }
    // A value the pick found is usable; one it did not find is missing. A number that
    // conditions read is doubtful when text follows it.
    bool anyMissing = false;
    bool anyNumber = false;
    for (const SlotValue& slot : slots) {
        anyMissing = anyMissing || !slot.found;
        anyNumber = anyNumber || (slot.found && slot.value.kind == NODE_NUMERIC);
    }
    if (anyNumber && NumberWithText(form, values, slots)) {
        return true;
    }
    SplitAssignments(values, m_pieces);
    for (const WrittenAssignment& piece : m_pieces) {
        if (!piece.hasEquals || !IsSpelling(form, piece.name)) {
            return true;
        }
    }
    if (!anyMissing) {
        return false;  // a rule lacks a value only through a parameter without one
    }
    // The rules tried: up to the one picked, every rule when none is.
    for (std::size_t r = 0; r < form.RuleCount(); ++r) {
        if (MissingValueCouldMatter(form, r, slots)) {
            return true;
        }
        if (rules[r].get() == picked) {
            break;
        }
    }
    return false;
}

}  // namespace kovra::detail
