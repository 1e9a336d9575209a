// Pick traces: the caller's own record of one pick, with accessors whose every
// out-parameter is optional.
#include <memory>

#include "capi/calls.h"
#include "capi/objects.h"
#include "kovra/pick_trace.h"

using namespace kovra::capi;

static_assert(KOVRA_TRACE_ALL_RULES == TRACE_ALL_RULES && KOVRA_RULE_NOT_READ == RULE_NOT_READ &&
                  KOVRA_VALUE_NO_NAME == VALUE_NO_NAME && KOVRA_ASSIGNMENT_NO_EQUALS == ASSIGNMENT_NO_EQUALS &&
                  KOVRA_KIND_STRING == NODE_STRING && KOVRA_KIND_NUMBER == NODE_NUMERIC &&
                  KOVRA_KIND_BLANK == NODE_BLANK,
              "the C constants are the C++ ones");

namespace {

template <class T>
void Put(T* out, T value)
{
    if (out) {
        *out = value;
    }
}

const CKovraPickTrace* FindTrace(const kovra_pick_trace* trace)
{
    return Find<CKovraPickTrace>(trace, Kind::PickTrace);
}

// Runs body(trace) for a live trace handle and an index below count(trace).
template <class Count, class Body>
kovra_result AtIndex(const kovra_pick_trace* trace, int index, const char* what, Count count, Body body)
{
    const CKovraPickTrace* object = FindTrace(trace);
    if (!object) {
        return BadHandle("trace");
    }
    if (index < 0 || index >= count(*object)) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "no %s at position %d", what, index);
    }
    body(*object);
    return Succeed();
}

int RuleCount(const CKovraPickTrace& trace) { return trace.GetRuleCount(); }
int ValueCount(const CKovraPickTrace& trace) { return trace.GetValueCount(); }
int AssignmentCount(const CKovraPickTrace& trace) { return trace.GetAssignmentCount(); }

// Runs body(trace) for a live trace handle.
template <class Body>
kovra_result OfTrace(const kovra_pick_trace* trace, Body body)
{
    const CKovraPickTrace* object = FindTrace(trace);
    if (!object) {
        return BadHandle("trace");
    }
    body(*object);
    return Succeed();
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_pick_trace_new(kovra_pick_trace** trace)
{
    return Run(__func__, [&] {
        if (!trace) {
            return NullArgument("trace");
        }
        auto created = std::make_unique<CKovraPickTrace>();
        *trace = HandleOf<kovra_pick_trace>(Kind::PickTrace, created.get());
        created.release();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_destroy(kovra_pick_trace* trace)
{
    return Run(__func__, [&] {
        CKovraPickTrace* object = Find<CKovraPickTrace>(trace, Kind::PickTrace);
        if (!object) {
            return BadHandle("trace");
        }
        Forget(Kind::PickTrace, object);
        delete object;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_run(kovra_pick_trace* trace, kovra_component* component, const char* values,
                                             int flags)
{
    return Run(__func__, [&] {
        CKovraPickTrace* object = Find<CKovraPickTrace>(trace, Kind::PickTrace);
        if (!object) {
            return BadHandle("trace");
        }
        const CKovraComponent* traced = FindComponent(component);
        if (!traced) {
            return BadHandle("component");
        }
        if (flags != 0 && flags != KOVRA_TRACE_ALL_RULES) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "unknown flags %d", flags);
        }
        return object->Trace(*traced, values, flags) ? Succeed() : OutOfMemory();
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_pick(const kovra_pick_trace* trace, int* status, int* rule, const char** file,
                                              int* doubtful)
{
    return Run(__func__, [&] {
        return OfTrace(trace, [&](const CKovraPickTrace& t) {
            Put(status, t.GetStatus());
            Put(rule, t.GetPickedRule());
            Put(file, t.GetPickedFile());
            Put(doubtful, t.IsDoubtful() ? 1 : 0);
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_count(const kovra_pick_trace* trace, int* count)
{
    return Run(__func__, [&] { return OfTrace(trace, [&](const CKovraPickTrace& t) { Put(count, t.GetRuleCount()); }); });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule(const kovra_pick_trace* trace, int rule, int* outcome, double* result,
                                              int* could_hold)
{
    return Run(__func__, [&] {
        return AtIndex(trace, rule, "rule", RuleCount, [&](const CKovraPickTrace& t) {
            Put(outcome, t.GetRuleOutcome(rule));
            Put(result, t.GetRuleResult(rule));
            Put(could_hold, t.GetRuleCouldHold(rule) ? 1 : 0);
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_cause(const kovra_pick_trace* trace, int rule, int* parameter, int* at,
                                                    int* length)
{
    return Run(__func__, [&] {
        return AtIndex(trace, rule, "rule", RuleCount, [&](const CKovraPickTrace& t) {
            Put(parameter, t.GetRuleCauseParameter(rule));
            Put(at, t.GetRuleCauseAt(rule));
            Put(length, t.GetRuleCauseLength(rule));
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter_count(const kovra_pick_trace* trace, int rule, int* count)
{
    return Run(__func__, [&] {
        return AtIndex(trace, rule, "rule", RuleCount,
                       [&](const CKovraPickTrace& t) { Put(count, t.GetRuleParameterCount(rule)); });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter(const kovra_pick_trace* trace, int rule, int parameter,
                                                        int* value, int* at, int* length)
{
    return Run(__func__, [&] {
        const CKovraPickTrace* object = FindTrace(trace);
        if (object && rule >= 0 && rule < object->GetRuleCount() &&
            (parameter < 0 || parameter >= object->GetRuleParameterCount(rule))) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no parameter at position %d", parameter);
        }
        return AtIndex(trace, rule, "rule", RuleCount, [&](const CKovraPickTrace& t) {
            Put(value, t.GetRuleParameterValue(rule, parameter));
            Put(at, t.GetRuleParameterAt(rule, parameter));
            Put(length, t.GetRuleParameterLength(rule, parameter));
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_count(const kovra_pick_trace* trace, int* count)
{
    return Run(__func__, [&] { return OfTrace(trace, [&](const CKovraPickTrace& t) { Put(count, t.GetValueCount()); }); });
}

kovra_result KOVRA_CALL kovra_pick_trace_value(const kovra_pick_trace* trace, int value, const char** name, int* state,
                                               int* kind)
{
    return Run(__func__, [&] {
        return AtIndex(trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
            Put(name, t.GetValueName(value));
            Put(state, t.GetValueState(value));
            Put(kind, t.GetValueKind(value));
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_content(const kovra_pick_trace* trace, int value, double* number,
                                                       const char** string)
{
    return Run(__func__, [&] {
        return AtIndex(trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
            Put(number, t.GetValueNumber(value));
            Put(string, t.GetValueString(value));
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_value_place(const kovra_pick_trace* trace, int value, int* name_at,
                                                     int* name_length, int* at, int* length)
{
    return Run(__func__, [&] {
        return AtIndex(trace, value, "value", ValueCount, [&](const CKovraPickTrace& t) {
            Put(name_at, t.GetValueNameAt(value));
            Put(name_length, t.GetValueNameLength(value));
            Put(at, t.GetValueAt(value));
            Put(length, t.GetValueLength(value));
        });
    });
}

kovra_result KOVRA_CALL kovra_pick_trace_assignment_count(const kovra_pick_trace* trace, int* count)
{
    return Run(__func__,
               [&] { return OfTrace(trace, [&](const CKovraPickTrace& t) { Put(count, t.GetAssignmentCount()); }); });
}

kovra_result KOVRA_CALL kovra_pick_trace_assignment(const kovra_pick_trace* trace, int assignment, int* state,
                                                    const char** name, int* value, int* at, int* length)
{
    return Run(__func__, [&] {
        return AtIndex(trace, assignment, "assignment", AssignmentCount, [&](const CKovraPickTrace& t) {
            Put(state, t.GetAssignmentState(assignment));
            Put(name, t.GetAssignmentName(assignment));
            Put(value, t.GetAssignmentValue(assignment));
            Put(at, t.GetAssignmentAt(assignment));
            Put(length, t.GetAssignmentLength(assignment));
        });
    });
}

}
