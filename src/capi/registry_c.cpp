// The defaults registry. A component is borrowed from the registry's handle, so
// deleting it, reopening the registry or destroying it ends the component's handle
// and those borrowed from it in turn.
#include <memory>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

namespace {

// Asking for the same component twice gives the same handle, because Register finds the address
// already entered. A handle made here is linked to the registry, which lets ForgetBorrowed and
// Forget reach it.
kovra_component* Borrowed(CKovraComponent* component, const kovra_registry* registry)
{
    return HandleOf<kovra_component>(Kind::Component, component, Raw(registry));
}

}  // namespace

extern "C" {

// The unique_ptr owns the registry until HandleOf has succeeded, so running out of memory for the
// handle frees the object again and leaves *registry unwritten.
kovra_result KOVRA_CALL kovra_registry_new(kovra_registry** registry)
{
    return Run(__func__, [&] {
        if (!registry) {
            return NullArgument("registry");
        }
        auto created = std::make_unique<CKovraDefault>();
        *registry = HandleOf<kovra_registry>(Kind::Registry, created.get());
        created.release();
        return Succeed();
    });
}

// No owner is checked, unlike in kovra_condition_destroy, because a registry is registered without
// one.
kovra_result KOVRA_CALL kovra_registry_destroy(kovra_registry* registry)
{
    return Run(__func__, [&] {
        CKovraDefault* object = FindRegistry(registry);
        if (!object) {
            return BadHandle("registry");
        }
        // One call ends the whole chain: the registry's handle, its components' handles, those of
        // their rules and those of the rules' conditions. It has to come before the delete so that
        // no live handle names freed memory.
        Forget(Kind::Registry, object);
        delete object;
        return Succeed();
    });
}

// A successful open keeps the registry's own handle and ends those borrowed from it, so the host
// goes on with the same registry but must fetch its components again.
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
            return FileFailure("read the defaults file", path, object->GetLastErrorText());
        }
        // The old components are gone; no handle may still name them.
        ForgetBorrowed(Raw(registry));
        return Succeed();
    });
}

// The path is required even if the registry was opened from a file; there is no fallback to the
// path kovra_registry_path reports.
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
        if (!object->SaveDefault(path)) {
            return FileFailure("save the defaults file", path, object->GetLastErrorText());
        }
        return Succeed();
    });
}

// The caller gets the pointer from GetFile itself, not a copy made for it.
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

// A position without a component is reported as a bad argument, while
// kovra_registry_find_component reports an unknown name as not found, so hosts can treat the two
// cases differently.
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
        // Null is the only sign of a position out of range; the index is not compared with the
        // component count here.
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

// All pointers are checked before AddComponent, so a call with a null argument leaves the registry
// unchanged.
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
            // AddComponent returns null both for a name in use and for want of memory. Asking
            // whether the name exists tells them apart: if it is absent, memory was the cause.
            if (!object->IsComponent(name)) {
                return OutOfMemory();
            }
            return FailFormat(KOVRA_ERROR_EXISTS, "a component named '%s' is there already", name);
        }
        // Without the handler, a failed handle would leave a component in the registry although
        // the caller was told the call failed. A second try with the same name would then report
        // that it exists.
        try {
            *component = Borrowed(added, registry);
        } catch (...) {
            object->DeleteComponent(name);  // out of memory for the handle: the registry stays as it was
            throw;
        }
        return Succeed();
    });
}

// The component is looked up first because the handle table is keyed by address, while the
// registry deletes by name.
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
        const CKovraComponent* found = object->GetComponent(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no component named '%s'", name);
        }
        // Once DeleteComponent has run, the address may be reused, so the entry must go before it.
        // If no handle was ever made for the component, Forget finds nothing and does nothing.
        // Otherwise the handles of its rules and their conditions end as well.
        Forget(Kind::Component, found);
        object->DeleteComponent(name);
        return Succeed();
    });
}

}
