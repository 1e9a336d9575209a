/*
 * Records how a component picks a rule for a values text, so that a caller can ask by index why
 * each rule held or failed. Trace empties the record and has Run fill it: first every distinct
 * parameter spelling of the rules is looked up once, then the rules are explained in order, then
 * the pieces of the text are classified. The records point at each other by index: a rule to a
 * range of parameters, a parameter or an assignment to a value. The accessors read only the last
 * Trace, and turn a bad index into a failure result. IsDoubtfulPick and PickChecked judge a pick
 * without touching that record.
 */
#include "kovra/pick_trace.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/component_impl.h"
#include "components/pick_doubt.h"
#include "components/values_impl.h"
#include "conditions/condition_explanation.h"
#include "conditions/condition_internals.h"
#include "conditions/values_reading.h"
#include "conditions/values_text.h"
#include "foundation/fold.h"
#include "foundation/no_throw.h"

namespace {

using kovra::detail::ConditionOutcome;

// Run stores an outcome by a plain cast to int, and IsDoubtful compares the result with
// RULE_NO_VALUE, so renumbering one of these on either side has to stop the build.
static_assert(static_cast<int>(ConditionOutcome::Holds) == RULE_HOLDS &&
                  static_cast<int>(ConditionOutcome::NoValue) == RULE_NO_VALUE &&
                  static_cast<int>(ConditionOutcome::NotRead) == RULE_NOT_READ,
              "the outcomes of a condition are the trace's RULE_* values");

// One record for each distinct spelling, shared by all the parameters written that way in whatever
// rule.
struct TracedValue {
    std::string name;
    int state = VALUE_NOT_FOUND;
    // What conditions get; a string's text is a part of the values text, read only
    // while Trace runs, and copied into `string` for the accessors.
    kovra::detail::ParameterValue value;
    std::string string;
    // Byte offsets from the start of the values text; -1 with length 0 means there is no such
    // place. For "w=12" the name is at 0 with length 1 and the value at 2 with length 2.
    int nameAt = -1;
    int nameLength = 0;
    int at = -1;
    int length = 0;
};

// A parameter as one rule names it: value is an index into the trace's values, while at and length
// are a place in that rule's condition text, not in the values text.
struct TracedParameter {
    int value;
    int at;
    int length;
};

// One record for each rule tried, in the component's order. The cause fields hold -1 (length 0)
// when the explanation names no parameter or no node, and their place is in the condition text.
struct TracedRule {
    int outcome;
    double result;
    bool couldHold;
    int causeParameter;
    int causeAt;
    int causeLength;
    std::size_t firstParameter;  // in the trace's parameters
    std::size_t parameterCount;
};

// One record for each piece of the values text. value is the index of the spelling matched exactly
// or but for case, else -1; at and length cover the whole piece, not just its name.
struct TracedAssignment {
    int state;
    std::string name;
    int value;
    int at;
    int length;
};

// What an accessor gives: read of the record found by its index, else its failure result.
template <typename Result, typename Record, typename Read>
Result FieldOr(const Record* record, Read read, Result failure)
{
    // Callers write Result out because a nullptr failure would otherwise be deduced as
    // std::nullptr_t. read runs only on a record that exists, so the lambdas need no check.
    return record ? read(*record) : failure;
}

}  // namespace

struct CKovraPickTrace::Impl {
    // 0 once a rule is picked, 1 for a null values text, 2 when no rule held; 2 is also what an
    // unused or cleared trace gives.
    int status = 2;
    int picked = -1;
    std::string pickedFile;
    // Tells a picked rule whose file is null from one whose file is "", since pickedFile is empty
    // for both.
    bool hasPickedFile = false;
    std::vector<TracedRule> rules;
    std::vector<TracedParameter> parameters;
    std::vector<TracedValue> values;
    std::vector<TracedAssignment> assignments;
    // Scratch space of Run, kept so that a trace used again allocates little.
    std::unordered_map<std::string_view, int> valueOf;  // by spelling; the views are the parses'
    // These pointers, like the views in valueOf, lead into the component's conditions, so they may
    // be followed only while Run runs; the accessors must keep to the copied strings and numbers.
    std::vector<const kovra::detail::ParsedCondition*> parses;
    std::vector<const kovra::detail::ParameterValue*> given;
    std::vector<double> results;
    std::vector<kovra::detail::WrittenAssignment> pieces;

    // Leaves given, results and pieces alone: Run empties given for each rule, and hands the other
    // two to the functions that fill them.
    void Clear()
    {
        status = 2;
        picked = -1;
        pickedFile.clear();
        hasPickedFile = false;
        rules.clear();
        parameters.clear();
        values.clear();
        assignments.clear();
        valueOf.clear();
        parses.clear();
    }

    // Appends to the vectors, so Clear must come first. When it returns false or throws, the
    // record may be half filled, and Trace has to clear it.
    bool Run(const CKovraComponent& component, const char* text, int flags);

    // Null also for a rule the component has but the trace did not try, such as one after the
    // pick.
    const TracedRule* Rule(int rule) const
    {
        return rule >= 0 && static_cast<std::size_t>(rule) < rules.size() ? &rules[static_cast<std::size_t>(rule)]
                                                                          : nullptr;
    }
    // The parameters of all rules lie in one vector. If rule 0 has two and rule 1 has three, rule
    // 1 starts at 2, and its parameter 1 is parameters[3].
    const TracedParameter* Parameter(int rule, int parameter) const
    {
        const TracedRule* r = Rule(rule);
        return r && parameter >= 0 && static_cast<std::size_t>(parameter) < r->parameterCount
                   ? &parameters[r->firstParameter + static_cast<std::size_t>(parameter)]
                   : nullptr;
    }
    const TracedValue* Value(int value) const
    {
        return value >= 0 && static_cast<std::size_t>(value) < values.size()
                   ? &values[static_cast<std::size_t>(value)]
                   : nullptr;
    }
    const TracedAssignment* Assignment(int assignment) const
    {
        return assignment >= 0 && static_cast<std::size_t>(assignment) < assignments.size()
                   ? &assignments[static_cast<std::size_t>(assignment)]
                   : nullptr;
    }
};

namespace {

// piece must be a view into text, as a difference between two buffers means nothing. The cast fits
// because Run turns away a text longer than INT_MAX before it takes any offset.
int Offset(std::string_view piece, const char* text) { return static_cast<int>(piece.data() - text); }

// What the values text gives the spelling, with the places in it.
TracedValue LookUp(const char* text, std::string_view spelling)
{
    TracedValue traced;
    traced.name = std::string(spelling);
    std::string_view written;
    std::string_view assigned;
    traced.state = kovra::detail::ReadValueState(text, spelling, traced.value, written, &assigned);
    // Only a spelling with no assignment of its own is looked for in another case. The new state
    // is still not usable, so the conditions get no value from it; it tells why, and the name's
    // place becomes that of the other writing.
    if (traced.state == VALUE_NOT_FOUND || traced.state == VALUE_NO_ASSIGNMENT) {
        const std::string_view other = kovra::detail::FindOtherCaseAssignment(text, spelling);
        if (!other.empty()) {
            traced.state = VALUE_OTHER_CASE;
            assigned = other;
        }
    }
    // An empty view may not point into the text at all, so no offset is taken from it and the
    // defaults of -1 and 0 stay.
    if (!assigned.empty()) {
        traced.nameAt = Offset(assigned, text);
        traced.nameLength = static_cast<int>(assigned.size());
    }
    if (!written.empty()) {
        traced.at = Offset(written, text);
        traced.length = static_cast<int>(written.size());
    }
    if (traced.value.kind == NODE_STRING) {
        traced.string = std::string(traced.value.text);
    }
    return traced;
}

}  // namespace

// False for a text whose places would not fit the accessors.
bool CKovraPickTrace::Impl::Run(const CKovraComponent& component, const char* text, int flags)
{
    if (text && std::strlen(text) > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    // Goes through every rule, even those after the pick: a piece of the text counts as used when
    // any rule names it. It also brings values to its final size before the next loop takes
    // pointers to its elements, which further growth would leave dangling.
    for (int r = 0; r < component.GetItemCount(); ++r) {
        const CzoCondition& condition = component.GetItem(r)->GetCondition();
        const char* conditionText = condition.GetCondition();
        if (conditionText && std::strlen(conditionText) > static_cast<std::size_t>(INT_MAX)) {
            return false;
        }
        const kovra::detail::ParsedCondition& parsed = kovra::detail::ConditionInternals::Parsed(condition);
        parses.push_back(&parsed);
        for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
            const std::string_view spelling = parsed.GetParameterSpelling(p);
            // The index is that of the element about to be pushed, and emplace keeps the first one
            // for a repeat: the spellings A, B, A give A 0 and B 1, with two lookups.
            if (valueOf.emplace(spelling, static_cast<int>(values.size())).second) {
                values.push_back(LookUp(text, spelling));
            }
        }
    }
    // A null values text picks nothing and tries no rule, as GetFile's status 1 says.
    status = !text ? 1 : 2;
    for (std::size_t r = 0; text && r < parses.size(); ++r) {
        const kovra::detail::ParsedCondition& parsed = *parses[r];
        // The braces zero the fields, which leaves causeLength at 0 when the explanation names no
        // node.
        TracedRule rule{};
        rule.firstParameter = parameters.size();
        rule.parameterCount = parsed.GetParameterCount();
        given.clear();
        for (std::size_t p = 0; p < parsed.GetParameterCount(); ++p) {
            const int value = valueOf.at(parsed.GetParameterSpelling(p));
            const kovra::detail::TextSpan place = parsed.GetPlace(parsed.GetParameterLeaf(p));
            parameters.push_back({value, static_cast<int>(place.at), static_cast<int>(place.length)});
            const TracedValue& traced = values[static_cast<std::size_t>(value)];
            // A null stands for a missing value, and the order must be that of the condition's
            // parameters, since ExplainCondition gets no names with them.
            given.push_back(kovra::detail::IsUsableValueState(traced.state) ? &traced.value : nullptr);
        }
        const kovra::detail::ConditionExplanation explanation =
            kovra::detail::ExplainCondition(parsed, given, results);
        rule.outcome = static_cast<int>(explanation.outcome);
        rule.result = explanation.result;
        rule.couldHold = explanation.couldHold;
        rule.causeParameter = explanation.parameter == kovra::detail::kNoNode ? -1
                                                                               : static_cast<int>(explanation.parameter);
        rule.causeAt = -1;
        if (explanation.node != kovra::detail::kNoNode) {
            const kovra::detail::TextSpan place = parsed.GetPlace(explanation.node);
            rule.causeAt = static_cast<int>(place.at);
            rule.causeLength = static_cast<int>(place.length);
        }
        rules.push_back(rule);
        // The first rule that holds is the pick. If rules 1 and 3 of five hold, picked is 1; the
        // record then ends with two rules, or goes on to all five with TRACE_ALL_RULES, where rule
        // 3 holds without replacing the pick.
        if (rule.outcome == RULE_HOLDS && picked < 0) {
            picked = static_cast<int>(r);
            status = 0;
            const char* file = component.GetItem(picked)->GetFile();
            hasPickedFile = file != nullptr;
            pickedFile = file ? file : "";
            if (!(flags & TRACE_ALL_RULES)) {
                break;
            }
        }
    }
    // Done whichever rule was picked, so that text no rule uses shows up even when the pick
    // succeeded.
    kovra::detail::SplitAssignments(text, pieces);
    for (const kovra::detail::WrittenAssignment& piece : pieces) {
        TracedAssignment a{ASSIGNMENT_NO_EQUALS, std::string(piece.name), -1, Offset(piece.piece, text),
                           static_cast<int>(piece.piece.size())};
        if (piece.hasEquals) {
            a.state = ASSIGNMENT_UNKNOWN;
            const auto exact = valueOf.find(piece.name);
            // With only "Size" named by the rules, "size=3;Size=4;x" gives OTHER_CASE, USED and
            // NO_EQUALS, the first two with the index of "Size".
            if (exact != valueOf.end()) {
                a.state = ASSIGNMENT_USED;
                a.value = exact->second;
            }
            // Skipped for a used piece, and ended by the first match because the state changes; if
            // several spellings differ only by case, the one gathered first is given. A piece
            // without a name, like "=5", is never matched here.
            for (std::size_t v = 0; v < values.size() && a.state == ASSIGNMENT_UNKNOWN; ++v) {
                if (!piece.name.empty() && kovra::detail::CompareFolded(values[v].name, piece.name) == 0) {
                    a.state = ASSIGNMENT_OTHER_CASE;
                    a.value = static_cast<int>(v);
                }
            }
        }
        assignments.push_back(std::move(a));
    }
    return true;
}

CKovraPickTrace::CKovraPickTrace() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as the unique_ptr needs that to delete it.
CKovraPickTrace::~CKovraPickTrace() = default;

// True means the trace was made, not that a rule was picked: a null text gives true with status 1.
bool CKovraPickTrace::Trace(const CKovraComponent& component, const char* values, int flags)
try {
    const kovra::detail::MemberScope scope;
    m_impl->Clear();
    bool traced = false;
    try {
        traced = m_impl->Run(component, values, flags);
    } catch (...) {
        // Empties a half-filled record before the error goes on to the outer handler, so that the
        // accessors never show part of a trace. The outer handler runs after scope has ended and
        // only turns the error into a result.
        m_impl->Clear();
        throw;
    }
    if (!traced) {
        m_impl->Clear();
    }
    return traced;
} catch (...) {
    return kovra::detail::Failure(false);
}

int CKovraPickTrace::GetStatus() const { return m_impl->status; }

int CKovraPickTrace::GetPickedRule() const { return m_impl->picked; }

// Null both when no rule was picked and when the picked one has no file; GetPickedRule tells them
// apart. The pointer lasts until the next Trace or the end of this object.
const char* CKovraPickTrace::GetPickedFile() const
{
    return m_impl->hasPickedFile ? m_impl->pickedFile.c_str() : nullptr;
}

// Any one of three grounds is enough, even when a rule was picked. The first two look at all
// spellings and all pieces, whether or not a tried rule needed them: a numeric value written "5kg"
// is doubtful by itself.
bool CKovraPickTrace::IsDoubtful() const
{
    for (const TracedValue& value : m_impl->values) {
        if (value.state == VALUE_NUMBER_WITH_TEXT || value.state == VALUE_BARE_WORD) {
            return true;
        }
    }
    for (const TracedAssignment& assignment : m_impl->assignments) {
        if (assignment.state != ASSIGNMENT_USED) {
            return true;
        }
    }
    // A rule that failed with its values at hand, or that no value could make hold, raises no
    // doubt.
    for (const TracedRule& rule : m_impl->rules) {
        if (rule.outcome == RULE_NO_VALUE && rule.couldHold) {
            return true;
        }
    }
    return false;
}

// picked has to be the rule the component gives for these values, since the search for rules
// lacking a value stops at it; null makes it go through all of them.
bool CKovraPickTrace::IsDoubtfulPick(const CKovraComponent& component, const char* values,
                                     const CKovraComponentItem* picked)
try {
    const kovra::detail::MemberScope scope;
    return kovra::detail::IsPickDoubtful(component, values, picked);
} catch (...) {
    return kovra::detail::Failure(false);
}

// doubtful is set on every way out: false for null values and after an error, both of which give
// no rule either.
CKovraComponentItem* CKovraPickTrace::PickChecked(CKovraComponent& component, const char* values, bool& doubtful)
try {
    const kovra::detail::MemberScope scope;
    doubtful = false;
    if (!values) {
        return nullptr;  // nothing is read and no rule is tried
    }
    CKovraComponent::Impl& impl = *component.m_impl;
    // Stays empty unless FirstMatch settles the doubt while picking. A plain bool could not tell
    // "not doubtful" from "not decided".
    std::optional<bool> decided;
    CKovraComponentItem* picked = impl.picker.FirstMatch(impl.rules, values, decided);
    // Picked rule by rule, without a form to decide from: the rules' spellings are gathered.
    doubtful = decided ? *decided : kovra::detail::IsPickDoubtful(component, values, picked);
    return picked;
} catch (...) {
    doubtful = false;
    return kovra::detail::Failure(static_cast<CKovraComponentItem*>(nullptr));
}

// Picks as the overload above does, but lets the picker read through the cache kept in values.
// When the picker does not decide, the doubt is worked out from the cache's text, with the
// spellings looked up anew.
CKovraComponentItem* CKovraPickTrace::PickChecked(CKovraComponent& component, CKovraValues& values, bool& doubtful)
try {
    const kovra::detail::MemberScope scope;
    doubtful = false;
    kovra::detail::ValuesCache& cache = values.m_impl->cache;
    if (!cache.Text()) {
        return nullptr;
    }
    CKovraComponent::Impl& impl = *component.m_impl;
    std::optional<bool> decided;
    CKovraComponentItem* picked = impl.picker.FirstMatch(impl.rules, cache, decided);
    doubtful = decided ? *decided : kovra::detail::IsPickDoubtful(component, cache.Text(), picked);
    return picked;
} catch (...) {
    doubtful = false;
    return kovra::detail::Failure(static_cast<CKovraComponentItem*>(nullptr));
}

// Counts the rules tried, which may be fewer than the component has, and is 0 for a null values
// text.
int CKovraPickTrace::GetRuleCount() const { return static_cast<int>(m_impl->rules.size()); }

int CKovraPickTrace::GetRuleOutcome(int rule) const
{
    return FieldOr<int>(m_impl->Rule(rule), [](const TracedRule& r) -> int { return r.outcome; }, -1);
}

double CKovraPickTrace::GetRuleResult(int rule) const
{
    return FieldOr<double>(m_impl->Rule(rule), [](const TracedRule& r) -> double { return r.result; }, NO_RESULT);
}

bool CKovraPickTrace::GetRuleHolds(int rule) const
{
    return FieldOr<bool>(m_impl->Rule(rule), [](const TracedRule& r) -> bool { return r.outcome == RULE_HOLDS; }, false);
}

bool CKovraPickTrace::GetRuleCouldHold(int rule) const
{
    return FieldOr<bool>(m_impl->Rule(rule), [](const TracedRule& r) -> bool { return r.couldHold; }, true);
}

// -1 for a bad index and also for a rule whose outcome is not laid to a parameter.
int CKovraPickTrace::GetRuleCauseParameter(int rule) const
{
    return FieldOr<int>(m_impl->Rule(rule), [](const TracedRule& r) -> int { return r.causeParameter; }, -1);
}

int CKovraPickTrace::GetRuleCauseAt(int rule) const
{
    return FieldOr<int>(m_impl->Rule(rule), [](const TracedRule& r) -> int { return r.causeAt; }, -1);
}

int CKovraPickTrace::GetRuleCauseLength(int rule) const
{
    return FieldOr<int>(m_impl->Rule(rule), [](const TracedRule& r) -> int { return r.causeLength; }, 0);
}

int CKovraPickTrace::GetRuleParameterCount(int rule) const
{
    return FieldOr<int>(m_impl->Rule(rule), [](const TracedRule& r) -> int { return static_cast<int>(r.parameterCount); }, 0);
}

// The result is an index for the GetValue... accessors; parameters with the same spelling give the
// same one, across rules too.
int CKovraPickTrace::GetRuleParameterValue(int rule, int parameter) const
{
    return FieldOr<int>(m_impl->Parameter(rule, parameter), [](const TracedParameter& r) -> int { return r.value; }, -1);
}

int CKovraPickTrace::GetRuleParameterAt(int rule, int parameter) const
{
    return FieldOr<int>(m_impl->Parameter(rule, parameter), [](const TracedParameter& r) -> int { return r.at; }, -1);
}

int CKovraPickTrace::GetRuleParameterLength(int rule, int parameter) const
{
    return FieldOr<int>(m_impl->Parameter(rule, parameter), [](const TracedParameter& r) -> int { return r.length; }, 0);
}

// Counts distinct spellings over all the component's rules, including those not tried.
int CKovraPickTrace::GetValueCount() const { return static_cast<int>(m_impl->values.size()); }

const char* CKovraPickTrace::GetValueName(int value) const
{
    return FieldOr<const char*>(m_impl->Value(value), [](const TracedValue& r) -> const char* { return r.name.c_str(); }, nullptr);
}

int CKovraPickTrace::GetValueState(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return r.state; }, -1);
}

bool CKovraPickTrace::IsValueUsable(int value) const
{
    return FieldOr<bool>(m_impl->Value(value), [](const TracedValue& r) -> bool { return kovra::detail::IsUsableValueState(r.state); }, false);
}

// 0 unless the state is usable, so a kind left in a value that conditions do not get is not shown.
int CKovraPickTrace::GetValueKind(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return kovra::detail::IsUsableValueState(r.state) ? r.value.kind : 0; }, 0);
}

// 0.0 can be a real value, a string, an unusable value or a bad index; GetValueKind tells whether
// there is a number.
double CKovraPickTrace::GetValueNumber(int value) const
{
    return FieldOr<double>(m_impl->Value(value), [](const TracedValue& r) -> double { return kovra::detail::IsUsableValueState(r.state) && r.value.kind == NODE_NUMERIC ? r.value.number : 0.0; }, 0.0);
}

const char* CKovraPickTrace::GetValueString(int value) const
{
    return FieldOr<const char*>(m_impl->Value(value), [](const TracedValue& r) -> const char* { return kovra::detail::IsUsableValueState(r.state) && r.value.kind == NODE_STRING ? r.string.c_str() : nullptr; }, nullptr);
}

// For VALUE_OTHER_CASE this is the place of the name as the text writes it, which differs in case
// from GetValueName.
int CKovraPickTrace::GetValueNameAt(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return r.nameAt; }, -1);
}

int CKovraPickTrace::GetValueNameLength(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return r.nameLength; }, 0);
}

int CKovraPickTrace::GetValueAt(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return r.at; }, -1);
}

int CKovraPickTrace::GetValueLength(int value) const
{
    return FieldOr<int>(m_impl->Value(value), [](const TracedValue& r) -> int { return r.length; }, 0);
}

int CKovraPickTrace::GetAssignmentCount() const { return static_cast<int>(m_impl->assignments.size()); }

int CKovraPickTrace::GetAssignmentState(int assignment) const
{
    return FieldOr<int>(m_impl->Assignment(assignment), [](const TracedAssignment& r) -> int { return r.state; }, -1);
}

const char* CKovraPickTrace::GetAssignmentName(int assignment) const
{
    return FieldOr<const char*>(m_impl->Assignment(assignment), [](const TracedAssignment& r) -> const char* { return r.name.c_str(); }, nullptr);
}

// With ASSIGNMENT_OTHER_CASE this is the spelling the piece resembles, not one that got its value.
int CKovraPickTrace::GetAssignmentValue(int assignment) const
{
    return FieldOr<int>(m_impl->Assignment(assignment), [](const TracedAssignment& r) -> int { return r.value; }, -1);
}

// The start of the whole piece: for "B=2" in "A=1;B=2" it is 4, with length 3.
int CKovraPickTrace::GetAssignmentAt(int assignment) const
{
    return FieldOr<int>(m_impl->Assignment(assignment), [](const TracedAssignment& r) -> int { return r.at; }, -1);
}

int CKovraPickTrace::GetAssignmentLength(int assignment) const
{
    return FieldOr<int>(m_impl->Assignment(assignment), [](const TracedAssignment& r) -> int { return r.length; }, 0);
}
