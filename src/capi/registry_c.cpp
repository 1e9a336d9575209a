// The defaults registry. A component is borrowed from the registry's handle, so
// deleting it, reopening the registry or destroying it ends the component's handle
// and those borrowed from it in turn.
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

namespace {

// Opens, saves and edits a registry of components through C handles. Component handles are made on
// first use with the registry's handle as owner, so asking again for the same component gives the
// same handle while it lives. Whatever destroys components also has to end their handles: a
// successful open forgets all that were borrowed, and a delete forgets one. Finding, indexing and
// adding all go through Borrowed, which sets that owner.
kovra_component* Borrowed(CKovraComponent* component, const kovra_registry* registry)
{
    return HandleOf<kovra_component>(component, Raw(registry));
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_registry_new(kovra_registry** registry)
{
    return New(__func__, registry, [] { return std::make_unique<CKovraDefault>(); });
}

kovra_result KOVRA_CALL kovra_registry_destroy(kovra_registry* registry)
{
    // No text about an owner is passed, unlike for conditions and tables, because a registry is
    // made only by kovra_registry_new and is not borrowed.
    return Destroy(__func__, registry);
}

kovra_result KOVRA_CALL kovra_registry_open(kovra_registry* registry, const char* path)
{
    return Call(__func__, registry, [&](CKovraDefault& r) {
        if (!path) {
            return NullArgument("path");
        }
        if (!r.OpenDefault(path)) {
            return FileFailure("read the defaults file", path, r.GetLastErrorText());
        }
        // The old components are gone; no handle may still name them.
        ForgetBorrowed(Raw(registry));
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_save(kovra_registry* registry, const char* path)
{
    return Call(__func__, registry, [&](CKovraDefault& r) {
        if (!path) {
            return NullArgument("path");
        }
        if (!r.SaveDefault(path)) {
            return FileFailure("save the defaults file", path, r.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_path(const kovra_registry* registry, const char** path)
{
    return Get(__func__, registry, path, [](const CKovraDefault& r) { return r.GetFile(); });
}

kovra_result KOVRA_CALL kovra_registry_component_count(const kovra_registry* registry, int* count)
{
    return Get(__func__, registry, count, [](const CKovraDefault& r) { return r.GetComponentCount(); });
}

kovra_result KOVRA_CALL kovra_registry_component_at(kovra_registry* registry, int index, kovra_component** component)
{
    // The registry is only read, but its handle is non-const because the component handed out can
    // be changed by the caller.
    return Call(__func__, registry, [&](const CKovraDefault& r) {
        if (!component) {
            return NullArgument("component");
        }
        // The range is left to the registry: a null from GetComponent is taken to mean that there
        // is no such position.
        CKovraComponent* found = r.GetComponent(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no component at position %d", index);
        }
        *component = Borrowed(found, registry);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_find_component(kovra_registry* registry, const char* name,
                                                      kovra_component** component)
{
    return Call(__func__, registry, [&](const CKovraDefault& r) {
        if (!name || !component) {
            // Names the argument that is missing: if name is there, it must be component that is
            // null. With both null, name is reported.
            return NullArgument(name ? "component" : "name");
        }
        CKovraComponent* found = r.GetComponent(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no component named '%s'", name);
        }
        *component = Borrowed(found, registry);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_add_component(kovra_registry* registry, const char* name,
                                                     kovra_component** component)
{
    return Call(__func__, registry, [&](CKovraDefault& r) {
        if (!name) {
            return NullArgument("name");
        }
        CKovraComponent* added = r.AddComponent(name);
        // A null from AddComponent is reported as a name already in use.
        if (!added) {
            return FailFormat(KOVRA_ERROR_EXISTS, "a component named '%s' is there already", name);
        }
        try {
            // The component out may be null for a caller who does not need the handle. Borrowed
            // still runs, being an argument of Store, so the handle is registered either way and
            // can throw either way.
            Store(component, Borrowed(added, registry));
        } catch (...) {
            r.DeleteComponent(name);  // out of memory for the handle: the registry stays as it was
            throw;
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_registry_delete_component(kovra_registry* registry, const char* name)
{
    return Call(__func__, registry, [&](CKovraDefault& r) {
        if (!name) {
            return NullArgument("name");
        }
        // The object is looked up although DeleteComponent takes a name, because Forget finds a
        // handle by the object's address.
        const CKovraComponent* found = r.GetComponent(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no component named '%s'", name);
        }
        // Comes before the delete, while the address still names this component. Forgotten later,
        // the handle would for a time name a destroyed object, and a new component at the same
        // address could be taken for the old one.
        Forget(Kind::Component, found);
        r.DeleteComponent(name);
        return Succeed();
    });
}

}
