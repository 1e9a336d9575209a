// The defaults registry, its components and their rules. A component is borrowed
// from the registry's handle, a rule from its component's and a rule's condition from
// the rule's, so deleting any of them, reopening the registry or destroying it ends
// every handle below.
#include <cstdint>
#include <memory>

#include "capi/calls.h"
#include "capi/handles.h"
#include "kovra/kovra.h"

using namespace kovra::capi;

namespace {

// The kind passed to Find must match the type it is asked for: callers use the result as a
// CKovraDefault straight away. A null result is what they report through BadHandle.
CKovraDefault* FindRegistry(const kovra_registry* registry)
{
    return Find<CKovraDefault>(registry, Kind::Registry);
}

CKovraComponent* FindComponent(const kovra_component* component)
{
    return Find<CKovraComponent>(component, Kind::Component);
}

CKovraComponentItem* FindRule(const kovra_rule* rule)
{
    return Find<CKovraComponentItem>(rule, Kind::Rule);
}

// Makes the registry's handle the owner of the component's handle. That link lets
// kovra_registry_open end the component handles with a single ForgetBorrowed on the registry.
kovra_component* Borrowed(CKovraComponent* component, const kovra_registry* registry)
{
    return HandleOf<kovra_component>(Kind::Component, component, Raw(registry));
}

// One level further down: the owner is the component's handle, not the registry's. Registry,
// component, rule and condition thus form a chain of owners, and the checks for "a rule of this
// component" compare just this one link.
kovra_rule* Borrowed(CKovraComponentItem* rule, const kovra_component* component)
{
    return HandleOf<kovra_rule>(Kind::Rule, rule, Raw(component));
}

// The first rule that holds, as GetFile and GetCondition find it.
using RuleText = const char* (CKovraComponent::*)(const char*, int*);

// Looks up the object and checks text before calling through the member pointer, so both getters
// refuse bad arguments in the same way. values and status are handed to select as they come, and
// its return value is stored without a test; KOVRA_OK therefore says that the lookup ran, not that
// a rule held.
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

// Creates an empty-handed owner at the top of the handle chain: HandleOf is given no owner here,
// unlike for components, rules and conditions. The caller ends it with kovra_registry_destroy,
// which deletes the object.
kovra_result KOVRA_CALL kovra_registry_new(kovra_registry** registry)
{
    return Run(__func__, [&] {
        if (!registry) {
            return NullArgument("registry");
        }
        auto created = std::make_unique<CKovraDefault>();
        *registry = HandleOf<kovra_registry>(Kind::Registry, created.get());
        // Ownership is given up only after HandleOf has succeeded. If HandleOf throws, created
        // still holds the registry and deletes it while the exception travels to Run.
        created.release();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_destroy(kovra_registry* registry)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        // The handle is dropped before the object is deleted, so that no registered handle names
        // freed memory. A second destroy with the same handle is meant to fail in FindRegistry and
        // be answered by BadHandle.
        Forget(Kind::Registry, object);
        delete object;
        return Succeed();
    });
}

// Loads a defaults file into an existing registry, whose own handle is kept. Component handles,
// and the rule and condition handles below them, end when the load succeeds, so a caller has to
// fetch them again. The failure branch returns before ForgetBorrowed and drops no handles.
kovra_result KOVRA_CALL kovra_registry_open(kovra_registry* registry, const char* path)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!path) {
            return NullArgument("path");
        }
        if (!object->OpenDefault(path)) {
            return FailFormat(KOVRA_ERROR_FILE, "cannot read the defaults file '%s'", path);
        }
        // The old components are gone; no handle may still name them.
        ForgetBorrowed(Raw(registry));
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_save(kovra_registry* registry, const char* path)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!path) {
            return NullArgument("path");
        }
        // SaveDefault reports only success or failure, so the message can name the path but give
        // no reason. Saving touches no handles.
        if (!object->SaveDefault(path)) {
            return FailFormat(KOVRA_ERROR_FILE, "cannot save the defaults file '%s'", path);
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_path(const kovra_registry* registry, const char** path)
{
    return Run(__func__, [&] {
        const CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!path) {
            return NullArgument("path");
        }
        *path = object->GetFile();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_component_count(const kovra_registry* registry, int* count)
{
    return Run(__func__, [&] {
        const CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetComponentCount();
        return Succeed();
    });
}

// Fetches a component by position and lends it out under the registry's handle. A position without
// a component is KOVRA_ERROR_ARGUMENT, whereas a name without one in kovra_registry_find_component
// is KOVRA_ERROR_NOT_FOUND.
kovra_result KOVRA_CALL kovra_registry_component_at(kovra_registry* registry, int index, kovra_component** component)
{
    return Run(__func__, [&] {
        const CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!component) {
            return NullArgument("component");
        }
        CKovraComponent* found = object->GetComponent(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no component at position %d", index);
        }
        *component = Borrowed(found, registry);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_find_component(kovra_registry* registry, const char* name, kovra_component** component)
{
    return Run(__func__, [&] {
        const CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        // name is checked before the lookup because it is also printed with %s when nothing is
        // found.
        if (!name) {
            return NullArgument("name");
        }
        if (!component) {
            return NullArgument("component");
        }
        CKovraComponent* found = object->GetComponent(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no component named '%s'", name);
        }
        *component = Borrowed(found, registry);
        return Succeed();
    });
}

// Adds a component and lends out its handle, or changes nothing that the caller can see: a
// duplicate name, a lack of memory and a failed handle each return an error with *component
// unwritten.
kovra_result KOVRA_CALL kovra_registry_add_component(kovra_registry* registry, const char* name, kovra_component** component)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!name) {
            return NullArgument("name");
        }
        if (!component) {
            return NullArgument("component");
        }
        CKovraComponent* added = object->AddComponent(name);
        if (!added) {
            // AddComponent gives null for two different reasons, and asking for the name
            // afterwards separates them. If "door" is not in the registry, the add ran out of
            // memory; if it is, the name was taken before the call and KOVRA_ERROR_EXISTS is
            // returned.
            if (!object->IsComponent(name)) {
                return OutOfMemory();
            }
            return FailFormat(KOVRA_ERROR_EXISTS, "a component named '%s' is there already", name);
        }
        // The component was added a moment ago, so an exception from the handle code would leave
        // it in the registry with the caller told that the call failed. Deleting by name is
        // enough, as AddComponent has just succeeded for that name.
        try {
            *component = Borrowed(added, registry);
        } catch (...) {
            object->DeleteComponent(name);  // out of memory for the handle: the registry stays as it was
            throw;
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_delete_component(kovra_registry* registry, const char* name)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        if (!name) {
            return NullArgument("name");
        }
        // The object is looked up although DeleteComponent takes a name, because Forget needs the
        // pointer to find the handle, and because a missing name must be reported.
        const CKovraComponent* found = object->GetComponent(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no component named '%s'", name);
        }
        // Must run before DeleteComponent, after which found no longer points to a live object.
        // Ending the component's handle also ends those of its rules and their conditions.
        Forget(Kind::Component, found);
        object->DeleteComponent(name);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_name(const kovra_component* component, const char** name)
{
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
    // Only the handle is checked; name goes to SetName as given. No handle is dropped, since
    // handles are tied to the object and not to its name, so one obtained under the old name still
    // stands for this component.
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
        // GetItem decides whether the index is in range, and its null becomes the error. The test
        // must come before Borrowed, which would otherwise be asked to make a handle for no
        // object.
        CKovraComponentItem* found = object->GetItem(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no rule at position %d", index);
        }
        *rule = Borrowed(found, component);
        return Succeed();
    });
}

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
        // Translates the three forms of after into what InsertItem expects: the marker becomes the
        // pointer value 1, null leaves position null, and anything else must be a rule handle. The
        // marker is tested first so that it never reaches FindRule.
        if (after == KOVRA_RULE_FIRST) {
            position = reinterpret_cast<CKovraComponentItem*>(std::uintptr_t{1});
        } else if (after) {
            position = FindRule(after);
            // The left side must be tested first, so that OwnerOf is asked only about a handle
            // known to be live. A live rule from another component fails on the right side, and
            // both cases get the same message.
            if (!position || OwnerOf(Raw(after)) != Raw(component)) {
                return Fail(KOVRA_ERROR_ARGUMENT, "after is no live rule of this component");
            }
        }
        CKovraComponentItem* inserted = object->InsertItem(file, condition, position);
        if (!inserted) {
            return OutOfMemory();  // the position was checked above
        }
        // From here the component holds the new rule but the caller has no handle for it. If
        // making the handle throws, the rule is taken out again and the exception passed on, and
        // Run turns it into a result code.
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
        // FindRule proves only that the rule is live, not where it lives. If the rule was borrowed
        // from component X and the call names component Y, the owners differ and nothing is
        // deleted.
        if (OwnerOf(Raw(rule)) != Raw(component)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "the rule belongs to another component");
        }
        // Forget takes the object's pointer, so it runs while that object is still there. It also
        // ends the handle of the rule's condition, which goes away with the rule.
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
        if (!doomed) {
            return Fail(KOVRA_ERROR_NOT_FOUND, "no rule holds for the values");
        }
        Forget(Kind::Rule, doomed);
        // Deletes by the pointer found above, so the rule removed is the same one whose handle was
        // just dropped.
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
        // Works from the component's handle, not from a list of rules, so it also covers rules for
        // which no handle was ever lent. It runs before DeleteAllItems so that no handle outlasts
        // its rule.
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
            // condition may be null up to this point, but a null for %s would be undefined, hence
            // the empty text in its place.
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
            // The values are left out of the message; it says only whether they were missing or
            // matched nothing. The code is KOVRA_ERROR_NOT_FOUND both times.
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
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetParameterCount();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_parameter(const kovra_component* component, int index, const char** name)
{
    return Run(__func__, [&] {
        const CKovraComponent* object = FindComponent(component);
        if (!object) {
            return BadHandle("component");
        }
        if (!name) {
            return NullArgument("name");
        }
        // Reads into a local first, so that *name keeps its old value when the position holds no
        // parameter.
        const char* found = object->GetParameter(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no parameter at position %d", index);
        }
        *name = found;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_is_parameter(const kovra_component* component, const char* name,
                                                     int* is_parameter)
{
    // Answers a question, so both outcomes are KOVRA_OK and the caller must read *is_parameter. On
    // an error *is_parameter is not written and must not be read as "no".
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

kovra_result KOVRA_CALL kovra_rule_file(const kovra_rule* rule, const char** file)
{
    return Run(__func__, [&] {
        const CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!file) {
            return NullArgument("file");
        }
        *file = object->GetFile();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_rule_set_file(kovra_rule* rule, const char* file)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetFile(file);
        return Succeed();
    });
}

// Lends out the condition that lives inside the rule. GetCondition is used as an object whose
// address is taken, so there is no null case to handle. The rule's handle is recorded as the
// owner, which ends the condition's handle when the rule's ends.
kovra_result KOVRA_CALL kovra_rule_condition(kovra_rule* rule, kovra_condition** condition)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!condition) {
            return NullArgument("condition");
        }
        *condition = HandleOf<kovra_condition>(Kind::Condition, &object->GetCondition(), Raw(rule));
        return Succeed();
    });
}

// Changes the condition through the rule and drops no handles, unlike the calls that delete a
// rule.
kovra_result KOVRA_CALL kovra_rule_set_condition(kovra_rule* rule, const char* condition)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetCondition(condition);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_rule_data(const kovra_rule* rule, int* data)
{
    return Run(__func__, [&] {
        const CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!data) {
            return NullArgument("data");
        }
        *data = object->GetData();
        return Succeed();
    });
}

// Stores a number with the rule for kovra_rule_data to read back. Each int is accepted, as nothing
// here interprets it or reserves a value for "not set".
kovra_result KOVRA_CALL kovra_rule_set_data(kovra_rule* rule, int data)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetData(data);
        return Succeed();
    });
}

}
