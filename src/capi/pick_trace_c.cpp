// Pick traces: the caller's own record of one pick. The counts have required outs;
// the accessors of a rule, a value or an assignment fill whichever outs are given.
#include <memory>

#include "capi/calls.h"
#include "capi/checked_pick.h"

using namespace kovra::capi;

// Records how one pick went and lets the caller read the record back. A trace is made first,
// filled by kovra_component_trace_pick, and then read through the counts and the accessors, which
// take positions from zero. An accessor with a position checks it against the record's own count
// before it stores anything, mostly through AtIndex. The constants are compared at compile time
// because flags and codes cross the interface as plain numbers without conversion, so a difference
// would silently change their meaning.
static_assert(KOVRA_TRACE_ALL_RULES == TRACE_ALL_RULES && KOVRA_RULE_NOT_READ == RULE_NOT_READ &&
                  KOVRA_VALUE_NO_NAME == VALUE_NO_NAME && KOVRA_ASSIGNMENT_NO_EQUALS == ASSIGNMENT_NO_EQUALS &&
                  KOVRA_KIND_STRING == NODE_STRING && KOVRA_KIND_NUMBER == NODE_NUMERIC &&
                  KOVRA_KIND_BLANK == NODE_BLANK,
              "the C constants are the C++ ones");

namespace {

// Runs body(trace) when index is below count(trace); KOVRA_ERROR_ARGUMENT otherwise.
template <class Count, class Body>
kovra_result AtIndex(const char* function, const kovra_pick_trace* trace, int index, const char* what, Count count,
                     Body&& body)
{
    // The limit is asked of the resolved trace at the time of the call. With 3 rules, positions 0
    // to 2 run body, while -1 and 3 are refused and leave the caller's outs unwritten.
    return Call(function, trace, [&](const CKovraPickTrace& t) {
        if (index < 0 || index >= count(t)) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no %s at position %d", what, index);
        }
        // body returns nothing, so a check that can fail does not fit in it; accessors that need
        // one use Call directly.
        body(t);
        return Succeed();
    });
}

// A named function for each count lets the count entry points and the range checks of the
// accessors share one source, so a loop up to the reported count stays within the accepted
// positions.
int RuleCount(const CKovraPickTrace& trace) { return trace.GetRuleCount(); }
int ValueCount(const CKovraPickTrace& trace) { return trace.GetValueCount(); }
int AssignmentCount(const CKovraPickTrace& trace) { return trace.GetAssignmentCount(); }

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_pick_trace_new(kovra_pick_trace** trace)
{
    return New(__func__, trace, [] { return std::make_unique<CKovraPickTrace>(); });
}

kovra_result KOVRA_CALL kovra_pick_trace_destroy(kovra_pick_trace* trace)
{
    return Destroy(__func__, trace);
}

kovra_result KOVRA_CALL kovra_component_trace_pick(kovra_component* component, const char* values, int flags,
                                                   kovra_pick_trace* trace)
{
    return Call(__func__, component, [&](CKovraComponent& traced) {
        // Call resolves the component only; the trace is a second handle and needs its own lookup
        // and its own failure.
        CKovraPickTrace* record = FindObject(trace);
        if (!record) {
            return BadHandle("trace");
        }
        // Compared for equality and not tested bit by bit, so the known flag combined with another
        // bit is refused too. This comes before Trace, so a refused call leaves the record as it
        // was.
        if (flags != 0 && flags != KOVRA_TRACE_ALL_RULES) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "unknown flags %d", flags);
        }
        // Trace writes into the caller's record and returns false on failure, which is reported as
        // out of memory.
        return record->Trace(traced, values, flags) ? Succeed() : OutOfMemory();
    });
}

kovra_result KOVRA_CALL kovra_component_get_file_checked(kovra_component* component, const char* values,
                                                         const char** file, int* status, int* doubtful)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        // Tested before the pick, so that a refusal leaves the outs to the check and no pick is
        // made.
        if (const kovra_result refused = CheckPickOuts(file, doubtful); refused != KOVRA_OK) {
            return refused;
        }
        // The values go on as text, and the caller needs neither a parsed values handle nor a
        // trace handle for this check.
        HandOutCheckedPick(c, values, file, status, doubtful);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_pick(const kovra_pick_trace* trace, int* status, int* rule, const char** file,
                                              int* doubtful)
{
    // The lambda returns nothing because no argument here can be refused: each out is optional,
    // and Store passes over those left null.
    return Call(__func__, trace, [&](const CKovraPickTrace& t) {
        Store(status, t.GetStatus());
        Store(rule, t.GetPickedRule());
        Store(file, t.GetPickedFile());
        // The out is a C int, so the answer is stored as exactly 1 or 0.
        Store(doubtful, t.IsDoubtful() ? 1 : 0);
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_count(const kovra_pick_trace* trace, int* count)
{
    return Get(__func__, trace, count, RuleCount);
}

kovra_result KOVRA_CALL kovra_pick_trace_rule(const kovra_pick_trace* trace, int rule, int* outcome, double* result,
                                              int* could_hold)
{
    // The rule position is used twice, as the index AtIndex checks and, by capture, in the
    // getters. Both must be the same variable, or the getters would get an unchecked position.
    return AtIndex(__func__, trace, rule, "rule", RuleCount, [&](const CKovraPickTrace& t) {
        Store(outcome, t.GetRuleOutcome(rule));
        Store(result, t.GetRuleResult(rule));
        Store(could_hold, t.GetRuleCouldHold(rule) ? 1 : 0);
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_cause(const kovra_pick_trace* trace, int rule, int* parameter, int* at,
                                                    int* length)
{
    return AtIndex(__func__, trace, rule, "rule", RuleCount, [&](const CKovraPickTrace& t) {
        Store(parameter, t.GetRuleCauseParameter(rule));
        Store(at, t.GetRuleCauseAt(rule));
        Store(length, t.GetRuleCauseLength(rule));
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter_count(const kovra_pick_trace* trace, int rule, int* count)
{
    // Written out instead of going through AtIndex because count is a required out here, and a
    // body run by AtIndex could not return the failure for a null pointer.
    return Call(__func__, trace, [&](const CKovraPickTrace& t) {
        if (rule < 0 || rule >= t.GetRuleCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no rule at position %d", rule);
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = t.GetRuleParameterCount(rule);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter(const kovra_pick_trace* trace, int rule, int parameter,
                                                        int* value, int* at, int* length)
{
    // Two positions have to be checked, and the range of the second depends on the first, so
    // AtIndex, which checks one, does not fit.
    return Call(__func__, trace, [&](const CKovraPickTrace& t) {
        if (rule < 0 || rule >= t.GetRuleCount()) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no rule at position %d", rule);
        }
        // Has to follow the rule check, since the limit is asked of that rule. If rule 1 has 2
        // parameters, positions 0 and 1 pass and 2 is refused.
        if (parameter < 0 || parameter >= t.GetRuleParameterCount(rule)) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no parameter at position %d", parameter);
        }
        Store(value, t.GetRuleParameterValue(rule, parameter));
        Store(at, t.GetRuleParameterAt(rule, parameter));
        Store(length, t.GetRuleParameterLength(rule, parameter));
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_count(const kovra_pick_trace* trace, int* count)
{
    return Get(__func__, trace, count, ValueCount);
}

kovra_result KOVRA_CALL kovra_pick_trace_value(const kovra_pick_trace* trace, int value, const char** name, int* state,
                                               int* kind)
{
    return AtIndex(__func__, trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
        Store(name, t.GetValueName(value));
        Store(state, t.GetValueState(value));
        Store(kind, t.GetValueKind(value));
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_content(const kovra_pick_trace* trace, int value, double* number,
                                                       const char** string)
{
    // Stores both the number and the string without looking at the value's kind; a caller who
    // needs the kind gets it from kovra_pick_trace_value.
    return AtIndex(__func__, trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
        Store(number, t.GetValueNumber(value));
        Store(string, t.GetValueString(value));
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_place(const kovra_pick_trace* trace, int value, int* name_at,
                                                     int* name_length, int* at, int* length)
{
    // Hands out two pairs, one from the name getters and one from the value getters. Since each
    // out is optional, a caller can ask for one pair and pass null for the other.
    return AtIndex(__func__, trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
        Store(name_at, t.GetValueNameAt(value));
        Store(name_length, t.GetValueNameLength(value));
        Store(at, t.GetValueAt(value));
        Store(length, t.GetValueLength(value));
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_assignment_count(const kovra_pick_trace* trace, int* count)
{
    return Get(__func__, trace, count, AssignmentCount);
}

kovra_result KOVRA_CALL kovra_pick_trace_assignment(const kovra_pick_trace* trace, int assignment, int* state,
                                                    const char** name, int* value, int* at, int* length)
{
    // The position here is assignment; value is an out-parameter, unlike in the value accessors
    // above, where it is the position.
    return AtIndex(__func__, trace, assignment, "assignment", AssignmentCount, [&](const CKovraPickTrace& t) {
        Store(state, t.GetAssignmentState(assignment));
        Store(name, t.GetAssignmentName(assignment));
        Store(value, t.GetAssignmentValue(assignment));
        Store(at, t.GetAssignmentAt(assignment));
        Store(length, t.GetAssignmentLength(assignment));
    });
}

}
