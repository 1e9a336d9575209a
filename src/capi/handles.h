#ifndef KOVRA_CAPI_HANDLES_H
#define KOVRA_CAPI_HANDLES_H

// The handles of the C interface. A handle is not a pointer to its object but a slot
// number with a stamp, so that a stale, forged or wrong-kind handle is recognised
// without touching memory: a freed slot gets a new stamp, and each slot keeps the kind
// of object it names.
//
// Objects are either the caller's (made by a *_new function) or borrowed from an owner
// (a table of a table file, a rule of a component). Whatever destroys an object
// forgets its handle first, and forgetting a handle forgets the handles borrowed from
// it, so a borrowed handle dies with the object it names.

#include <cstdint>

namespace kovra::capi {

enum class Kind : std::uint8_t { TableFile, Table, Condition, Registry, Component, Rule, Tree, TreeItem, Values, PickTrace, ParsedValues };

using Handle = std::uintptr_t;
constexpr Handle kNoHandle = 0;

// The object's handle, made on first use; owner is kNoHandle for an object of the caller's. Throws std::bad_alloc.
Handle Register(Kind kind, void* object, Handle owner);
// The object a live handle of that kind names; null for any other value.
void* Lookup(Handle handle, Kind kind);
// The owner a live handle was borrowed from; kNoHandle for the caller's own objects.
Handle OwnerOf(Handle handle);
// Makes a live handle borrowed from owner, or the caller's for kNoHandle. Throws std::bad_alloc.
void SetOwner(Handle handle, Handle owner);
// Forgets the object's handle, if it has one, with every handle borrowed from it.
void Forget(Kind kind, const void* object);
// Forgets every handle borrowed from owner; owner itself stays.
void ForgetBorrowed(Handle owner);

// The number a handle of the C interface carries.
template <class CHandle>
Handle Raw(const CHandle* handle)
{
    return reinterpret_cast<Handle>(handle);
}

}  // namespace kovra::capi

#endif
