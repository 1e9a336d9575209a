// Components and their rules. A rule is borrowed from its component's handle, so
// deleting it ends its handle and that of its condition.
#include <cstdint>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

namespace {

// Records the component's handle as the rule's owner. kovra_component_insert_rule and
// kovra_component_delete_rule compare against that owner, and kovra_component_delete_all_rules
// drops handles by it, so a rule handle made without it would escape both.
kovra_rule* Borrowed(CKovraComponentItem* rule, const kovra_component* component)
{
    return HandleOf<kovra_rule>(Kind::Rule, rule, Raw(component));
}

// The first rule that holds, as GetFile and GetCondition find it.
using RuleText = const char* (CKovraComponent::*)(const char*, int*);

// Body shared by kovra_component_get_file and kovra_component_get_condition, which differ only in
// the member function they pass as select. Once the handle and text are accepted the result is
// KOVRA_OK whatever select returns, so a caller learns the outcome from *text and *status, not
// from the result code.
kovra_result SelectText(const kovra_component* component, const char* values, const char** text, int* status,
                        RuleText select)
{
    CKovraComponent* object = FindComponent(component);
    if (!object) {
        return BadHandle("component");
    }
    if (!text) {
        return NullArgument("text");
    }
    *text = (object->*select)(values, status);
    return Succeed();
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_component_name(const kovra_component* component, const char** name)
{
    // __func__ is read here, outside the lambda, because inside it would name the lambda's
    // operator() and the thread's message would no longer start with "kovra_component_name".
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!name) {
            return NullArgument("name");
        }
        *name = object->GetName();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_set_name(kovra_component* component, const char* name)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        object->SetName(name);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_rule_count(const kovra_component* component, int* count)
{
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetItemCount();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_rule_at(kovra_component* component, int index, kovra_rule** rule)
{
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!rule) {
            return NullArgument("rule");
        }
        // The index goes to GetItem without a range check here; a null return is what marks it as
        // bad. For index 7 the thread's message then reads "kovra_component_rule_at: no rule at
        // position 7", and *rule is left untouched.
        CKovraComponentItem* found = object->GetItem(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no rule at position %d", index);
        }
        *rule = Borrowed(found, component);
        return Succeed();
    });
}

// Places a new rule relative to after. With rules A and B, null gives A, B, new; KOVRA_RULE_FIRST
// gives new, A, B; and the handle of A gives A, new, B. The new rule's handle is written to *rule
// only when the whole call succeeds.
kovra_result KOVRA_CALL kovra_component_insert_rule(kovra_component* component, const char* file, const char* condition,
                                                    const kovra_rule* after, kovra_rule** rule)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!rule) {
            return NullArgument("rule");
        }
        // The C++ call takes null for "last" and the pointer value 1 for "first".
        CKovraComponentItem* position = nullptr;
        // This test has to come before FindRule, since KOVRA_RULE_FIRST is a marker and not the
        // handle of a rule.
        if (after == KOVRA_RULE_FIRST) {
            position = reinterpret_cast<CKovraComponentItem*>(std::uintptr_t{1});
        } else if (after) {
            position = FindRule(after);
            // The owner is asked for only once the handle has been found live. Comparing owners
            // keeps a live rule of another component from being passed to InsertItem as a position
            // in this one.
            if (!position || OwnerOf(Raw(after)) != Raw(component)) {
                return Fail(KOVRA_ERROR_ARGUMENT, "after is no live rule of this component");
            }
        }
        CKovraComponentItem* inserted = object->InsertItem(file, condition, position);
        if (!inserted) {
            return OutOfMemory();  // the position was checked above
        }
        // The rule is already in the component at this point, so a failure to make its handle has
        // to be undone by hand. The rethrown exception ends in Run, which turns it into
        // KOVRA_ERROR_MEMORY.
        try {
            *rule = Borrowed(inserted, component);
        } catch (...) {
            object->DeleteItem(inserted);  // out of memory for the handle: the component stays as it was
            throw;
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_rule(kovra_component* component, kovra_rule* rule)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        CKovraComponentItem* doomed = FindRule(rule);
        if (!doomed) {
            return BadHandle("rule");
        }
        // Both handles can be live and still not belong together, so the owner recorded by
        // Borrowed decides. Without this test DeleteItem would be given a rule that this component
        // does not hold.
        if (OwnerOf(Raw(rule)) != Raw(component)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "the rule belongs to another component");
        }
        // The handle goes first, while the object it names still exists. In the other order a
        // handle would still be registered for a deleted rule.
        Forget(Kind::Rule, doomed);
        object->DeleteItem(doomed);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_matching_rule(kovra_component* component, const char* values)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        // The rule DeleteItem(values) would delete, found first so that its handle ends with it.
        CKovraComponentItem* doomed = object->GetItemByResult(values);
        // Finding no matching rule is an error here and not a silent success, so KOVRA_OK means
        // that a rule was deleted.
        if (!doomed) {
            return Fail(KOVRA_ERROR_NOT_FOUND, "no rule holds for the values");
        }
        Forget(Kind::Rule, doomed);
        object->DeleteItem(doomed);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_delete_all_rules(kovra_component* component)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        // Drops the handles borrowed from this component in one step, before the rules they name
        // are deleted. The component's own handle is not passed to Forget, because the component
        // itself remains.
        ForgetBorrowed(Raw(component));
        object->DeleteAllItems();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_find_rule(kovra_component* component, const char* condition, kovra_rule** rule)
{
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!rule) {
            return NullArgument("rule");
        }
        CKovraComponentItem* found = object->GetItemByCondition(condition);
        if (!found) {
            // A null condition is printed as an empty text, because passing null for %s is
            // undefined in the printf family. The message then ends in two quotes with nothing
            // between them.
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no rule with the condition '%s'", condition ? condition : "");
        }
        *rule = Borrowed(found, component);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_matching_rule(kovra_component* component, const char* values, kovra_rule** rule)
{
    return Run(__func__, [&] {
        CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!rule) {
            return NullArgument("rule");
        }
        CKovraComponentItem* found = object->GetItemByResult(values);
        if (!found) {
            // Null values and values that match no rule share the code KOVRA_ERROR_NOT_FOUND; only
            // the message tells them apart.
            return Fail(KOVRA_ERROR_NOT_FOUND, values ? "no rule holds for the values" : "no values given");
        }
        *rule = Borrowed(found, component);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_get_file(kovra_component* component, const char* values, const char** file,
                                                 int* status)
{
    return Run(__func__, [&] { return SelectText(component, values, file, status, &CKovraComponent::GetFile); });
}

kovra_result KOVRA_CALL kovra_component_get_condition(kovra_component* component, const char* values,
                                                      const char** condition, int* status)
{
    return Run(__func__,
               [&] { return SelectText(component, values, condition, status, &CKovraComponent::GetCondition); });
}

kovra_result KOVRA_CALL kovra_component_parameter_count(const kovra_component* component, int* count)
{
    return Run(__func__, [&] { return ParameterCount(FindComponent(component), "component", count); });
}

kovra_result KOVRA_CALL kovra_component_parameter(const kovra_component* component, int index, const char** name)
{
    // ParameterName takes the null that FindComponent gives for a bad handle and reports it under
    // the word "component", so no check is needed before the call.
    return Run(__func__, [&] { return ParameterName(FindComponent(component), "component", index, name); });
}

kovra_result KOVRA_CALL kovra_component_is_parameter(const kovra_component* component, const char* name,
                                                     int* is_parameter)
{
    // A name that is no parameter is not a failure: the answer goes to *is_parameter and the call
    // still returns KOVRA_OK. Error codes are kept for a bad handle or a null pointer.
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!name) {
            return NullArgument("name");
        }
        if (!is_parameter) {
            return NullArgument("is_parameter");
        }
        *is_parameter = object->IsParameter(name);
        return Succeed();
    });
}

}
