// Components and their rules. A rule is borrowed from its component's handle, so
// deleting it ends its handle and that of its condition.
#include <cstdint>

#include "capi/calls.h"

using namespace kovra::capi;

namespace {

// Records the component as the handle's owner. The ownership tests in InsertPosition and
// kovra_component_delete_rule compare that owner, and ForgetBorrowed finds the handles by it.
// Making a handle can run out of memory and throw.
kovra_rule* Borrowed(CKovraComponentItem* rule, const kovra_component* component)
{
    return HandleOf<kovra_rule>(rule, Raw(component));
}

// A rule of this component found (null when none), handed out borrowed; the message
// when none is "<why> '<text>'", or why alone for null text.
kovra_result Lend(const kovra_component* component, CKovraComponentItem* found, kovra_rule** rule, const char* why,
                  const char* text)
{
    // The caller's rule is left unwritten here. For the condition Size==4 the message ends in: no
    // rule with the condition 'Size==4'.
    if (!found) {
        return text ? FailFormat(KOVRA_ERROR_NOT_FOUND, "%s '%s'", why, text) : Fail(KOVRA_ERROR_NOT_FOUND, why);
    }
    *rule = Borrowed(found, component);
    return Succeed();
}

// The rule `after` names, as InsertItem takes it; false when it is no live rule of this component.
bool InsertPosition(const kovra_component* component, const kovra_rule* after, CKovraComponentItem*& position)
{
    // The C++ call takes null for "last" and the pointer value 1 for "first".
    if (after == KOVRA_RULE_FIRST) {
        // A marker, not an address: it must reach InsertItem without being looked up or
        // dereferenced.
        position = reinterpret_cast<CKovraComponentItem*>(std::uintptr_t{1});
        return true;
    }
    // A dead handle also gives a null position, which InsertItem would take for "last". The return
    // value therefore tests after itself: only a null after may leave position null, and a live
    // rule must also be owned by this component.
    position = after ? FindObject(const_cast<kovra_rule*>(after)) : nullptr;
    return !after || (position && OwnerOf(Raw(after)) == Raw(component));
}

// The first rule that holds, as GetFile and GetCondition find it (status may be null).
using RuleText = const char* (CKovraComponent::*)(const char*, int*);

kovra_result SelectText(const char* function, kovra_component* component, const char* values, const char** text,
                        int* status, RuleText select)
{
    // Get checks text before the lambda runs, so a null text makes no pick and leaves status
    // unwritten. A pick that finds nothing still returns KOVRA_OK; the caller learns of it from
    // the null text and from status.
    return Get(function, component, text, [&](CKovraComponent& c) { return (c.*select)(values, status); });
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_component_name(const kovra_component* component, const char** name)
{
    return Get(__func__, component, name, [](const CKovraComponent& c) { return c.GetName(); });
}

kovra_result KOVRA_CALL kovra_component_set_name(kovra_component* component, const char* name)
{
    return Call(__func__, component, [&](CKovraComponent& c) { c.SetName(name); });
}

kovra_result KOVRA_CALL kovra_component_rule_count(const kovra_component* component, int* count)
{
    return Get(__func__, component, count, [](const CKovraComponent& c) { return c.GetItemCount(); });
}

kovra_result KOVRA_CALL kovra_component_rule_at(kovra_component* component, int index, kovra_rule** rule)
{
    return Call(__func__, component, [&](const CKovraComponent& c) {
        if (!rule) {
            return NullArgument("rule");
        }
        CKovraComponentItem* found = c.GetItem(index);
        if (!found) {
            // A bad index fails before anything is written, so the caller's rule keeps its old
            // value.
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no rule at position %d", index);
        }
        *rule = Borrowed(found, component);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_insert_rule(kovra_component* component, const char* file, const char* condition,
                                                    const kovra_rule* after, kovra_rule** rule)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        CKovraComponentItem* position = nullptr;
        // Resolved before the insertion, so a refused position leaves the component unchanged.
        if (!InsertPosition(component, after, position)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "after is no live rule of this component");
        }
        CKovraComponentItem* inserted = c.InsertItem(file, condition, position);
        if (!inserted) {
            return Fail(KOVRA_ERROR_ARGUMENT, "after is no rule of this component");
        }
        // Borrowed runs before Store looks at rule, so the handle is made, and can fail, even when
        // the caller passed a null rule. The rethrow lets Run report KOVRA_ERROR_MEMORY.
        try {
            Store(rule, Borrowed(inserted, component));
        } catch (...) {
            c.DeleteItem(inserted);  // out of memory for the handle: the component stays as it was
            throw;
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_rule(kovra_component* component, kovra_rule* rule)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        CKovraComponentItem* doomed = FindObject(rule);
        if (!doomed) {
            return BadHandle("rule");
        }
        // Without this test a rule of component A passed with component B would lose its handle
        // below, though B does not hold it.
        if (OwnerOf(Raw(rule)) != Raw(component)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "the rule belongs to another component");
        }
        // The handle goes first, while the object still exists; the other order would leave a
        // handle that leads to a deleted rule.
        Forget(Kind::Rule, doomed);
        c.DeleteItem(doomed);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_matching_rule(kovra_component* component, const char* values)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        // The rule DeleteItem(values) would delete, found first so that its handle ends with it.
        CKovraComponentItem* doomed = c.GetItemByResult(values);
        // Null values end here too, with the same message as values that match no rule.
        if (!doomed) {
            return Fail(KOVRA_ERROR_NOT_FOUND, "no rule holds for the values");
        }
        // Deleting by the pointer found above, not by values again, makes the forgotten rule and
        // the deleted rule the same one.
        Forget(Kind::Rule, doomed);
        c.DeleteItem(doomed);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_all_rules(kovra_component* component)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        // Ends the handles lent from this component before their rules are destroyed. The
        // component's own handle stays usable.
        ForgetBorrowed(Raw(component));
        c.DeleteAllItems();
    });
}

kovra_result KOVRA_CALL kovra_component_find_rule(kovra_component* component, const char* condition, kovra_rule** rule)
{
    return Call(__func__, component, [&](const CKovraComponent& c) {
        if (!rule) {
            return NullArgument("rule");
        }
        // A null condition gives the message without a quoted text.
        return Lend(component, c.GetItemByCondition(condition), rule, "no rule with the condition", condition);
    });
}

kovra_result KOVRA_CALL kovra_component_matching_rule(kovra_component* component, const char* values, kovra_rule** rule)
{
    return Call(__func__, component, [&](CKovraComponent& c) {
        if (!rule) {
            return NullArgument("rule");
        }
        // Null values get their own message here. The text argument is null in both cases, so the
        // values are not repeated in the message.
        return Lend(component, c.GetItemByResult(values), rule, values ? "no rule holds for the values" : "no values given",
                    nullptr);
    });
}

kovra_result KOVRA_CALL kovra_component_get_file(kovra_component* component, const char* values, const char** file,
                                                 int* status)
{
    // The member pointer is the only difference from kovra_component_get_condition, so both share
    // the same checks and the same treatment of status.
    return SelectText(__func__, component, values, file, status, &CKovraComponent::GetFile);
}

kovra_result KOVRA_CALL kovra_component_get_condition(kovra_component* component, const char* values,
                                                      const char** condition, int* status)
{
    return SelectText(__func__, component, values, condition, status, &CKovraComponent::GetCondition);
}

kovra_result KOVRA_CALL kovra_component_parameter_count(const kovra_component* component, int* count)
{
    return Get(__func__, component, count, [](const CKovraComponent& c) { return c.GetParameterCount(); });
}

kovra_result KOVRA_CALL kovra_component_parameter(const kovra_component* component, int index, const char** name)
{
    // ParameterAt tests name before the index, so a null name is reported even when the index is
    // out of range too.
    return Call(__func__, component, [&](const CKovraComponent& c) { return ParameterAt(c, index, name); });
}

kovra_result KOVRA_CALL kovra_component_is_parameter(const kovra_component* component, const char* name,
                                                     int* is_parameter)
{
    return Call(__func__, component, [&](const CKovraComponent& c) {
        if (!name) {
            return NullArgument("name");
        }
        if (!is_parameter) {
            return NullArgument("is_parameter");
        }
        *is_parameter = c.IsParameter(name);
        // A name that is no parameter is an answer, not a failure: the result is KOVRA_OK and
        // is_parameter tells which it was.
        return Succeed();
    });
}

}
