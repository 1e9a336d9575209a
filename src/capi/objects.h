#ifndef KOVRA_CAPI_OBJECTS_H
#define KOVRA_CAPI_OBJECTS_H

// The object behind each kind of handle: its class, its handle kind, and the name
// messages give it.

#include <type_traits>

#include "capi/handles.h"
#include "capi/values_builder.h"
#include "kovra/kovra.h"
#include "kovra/kovra_c.h"
#include "kovra/pick_trace.h"
#include "kovra/values.h"

namespace kovra::capi {

template <class CHandle>
struct HandleTraits;

#define KOVRA_CAPI_HANDLE(CHandle, ObjectClass, kind, name)  \
    template <>                                               \
    struct HandleTraits<CHandle> {                            \
        using Object = ObjectClass;                           \
        static constexpr Kind kKind = Kind::kind;             \
        static constexpr const char* kName = name;            \
    };

KOVRA_CAPI_HANDLE(kovra_table_file, CzoTableFile, TableFile, "file")
KOVRA_CAPI_HANDLE(kovra_table, CzoTable, Table, "table")
KOVRA_CAPI_HANDLE(kovra_condition, CzoCondition, Condition, "condition")
KOVRA_CAPI_HANDLE(kovra_registry, CKovraDefault, Registry, "registry")
KOVRA_CAPI_HANDLE(kovra_component, CKovraComponent, Component, "component")
KOVRA_CAPI_HANDLE(kovra_rule, CKovraComponentItem, Rule, "rule")
KOVRA_CAPI_HANDLE(kovra_tree, CKovraTree, Tree, "tree")
KOVRA_CAPI_HANDLE(kovra_tree_item, CKovraTreeNode, TreeItem, "item")
KOVRA_CAPI_HANDLE(kovra_values, ValuesBuilder, Values, "values")
KOVRA_CAPI_HANDLE(kovra_pick_trace, CKovraPickTrace, PickTrace, "trace")
KOVRA_CAPI_HANDLE(kovra_parsed_values, CKovraValues, ParsedValues, "parsed values")

#undef KOVRA_CAPI_HANDLE

// The object a live handle of its kind names, const when the handle is; null for a
// handle that is null, ended or of another kind.
template <class CHandle>
auto* FindObject(CHandle* handle)
{
    using Traits = HandleTraits<std::remove_const_t<CHandle>>;
    using Object = std::conditional_t<std::is_const_v<CHandle>, const typename Traits::Object, typename Traits::Object>;
    return static_cast<Object*>(Lookup(Raw(handle), Traits::kKind));
}

// The object's handle, made on first use; borrowed from owner, or the caller's for kNoHandle. Throws std::bad_alloc.
template <class CHandle>
CHandle* HandleOf(typename HandleTraits<CHandle>::Object* object, Handle owner = kNoHandle)
{
    return reinterpret_cast<CHandle*>(Register(HandleTraits<CHandle>::kKind, object, owner));
}

}  // namespace kovra::capi

#endif
