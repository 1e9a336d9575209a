#ifndef KOVRA_CAPI_CALLS_H
#define KOVRA_CAPI_CALLS_H

// What every function of the C interface shares: the result codes with the calling
// thread's message, and the frame that checks the handle, keeps exceptions inside the
// library and turns running out of memory into KOVRA_ERROR_MEMORY. A function's body
// then holds only its own work:
//
//     return Get(__func__, table, count, [](const CzoTable& t) { return t.GetRowCount(); });

#include <new>
#include <type_traits>

#include "capi/objects.h"
#include "foundation/no_throw.h"
#include "kovra/kovra_c.h"
#include "platform/path_encoding.h"

namespace kovra::capi {

// Names the running call for the messages of this thread.
void BeginCall(const char* function) noexcept;
// KOVRA_OK, with the thread's message emptied.
kovra_result Succeed() noexcept;
// The code, with "<function>: <message>" as the thread's message.
kovra_result Fail(kovra_result code, const char* message) noexcept;
// As Fail, with the message made from a printf format.
kovra_result FailFormat(kovra_result code, const char* format, ...) noexcept;
// KOVRA_ERROR_FILE with "cannot <action> '<path>'" and the library's reason when it gave one.
kovra_result FileFailure(const char* action, const char* path, const char* reason) noexcept;
// KOVRA_ERROR_HANDLE with a message naming the argument.
kovra_result BadHandle(const char* argument) noexcept;
// KOVRA_ERROR_ARGUMENT for a null pointer argument.
kovra_result NullArgument(const char* argument) noexcept;
// KOVRA_ERROR_MEMORY; the message needs no memory of its own.
kovra_result OutOfMemory() noexcept;
// KOVRA_ERROR_INTERNAL, for an exception that is not std::bad_alloc.
kovra_result InternalError() noexcept;

// Runs the body of one C function: no exception leaves it, and the paths it hands the
// classes are taken as UTF-8. The body runs as an exported member does, so a member it
// calls that runs out of memory passes the failure on instead of swallowing it (members
// without a result would report nothing).
template <class Body>
kovra_result Run(const char* function, Body&& body) noexcept
{
    const platform::Utf8Paths utf8Paths;
    BeginCall(function);
    try {
        const kovra::detail::MemberScope scope;
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    } catch (...) {
        return InternalError();
    }
}

// Runs body on the object behind handle; KOVRA_ERROR_HANDLE when there is none. A body
// without a result succeeds when it returns.
template <class CHandle, class Body>
kovra_result Call(const char* function, CHandle* handle, Body&& body) noexcept
{
    return Run(function, [&]() -> kovra_result {
        auto* object = FindObject(handle);
        if (!object) {
            return BadHandle(HandleTraits<std::remove_const_t<CHandle>>::kName);
        }
        if constexpr (std::is_void_v<decltype(body(*object))>) {
            body(*object);
            return Succeed();
        } else {
            return body(*object);
        }
    });
}

// As Call, for a function whose one result goes to the required out: body gives it.
template <class CHandle, class Out, class Body>
kovra_result Get(const char* function, CHandle* handle, Out* out, Body&& body) noexcept
{
    return Call(function, handle, [&](auto& object) -> kovra_result {
        if (!out) {
            return NullArgument("the out-parameter");
        }
        *out = body(object);
        return Succeed();
    });
}

// A *_new function: the object made by make (a std::unique_ptr) handed to the caller.
template <class CHandle, class Make>
kovra_result New(const char* function, CHandle** out, Make&& make) noexcept
{
    return Run(function, [&] {
        if (!out) {
            return NullArgument("the out-parameter");
        }
        auto created = make();
        *out = HandleOf<CHandle>(created.get());
        created.release();
        return Succeed();
    });
}

// A *_destroy function; an object an owner holds gives KOVRA_ERROR_STATE with the message.
template <class CHandle>
kovra_result Destroy(const char* function, CHandle* handle, const char* owned = "") noexcept
{
    return Call(function, handle, [&](auto& object) {
        if (OwnerOf(Raw(handle)) != kNoHandle) {
            return Fail(KOVRA_ERROR_STATE, owned);
        }
        Forget(HandleTraits<CHandle>::kKind, &object);
        delete &object;
        return Succeed();
    });
}

// The name of a component's or condition's parameter at a 0-based index (name required).
template <class Object>
kovra_result ParameterAt(const Object& object, int index, const char** name)
{
    if (!name) {
        return NullArgument("name");
    }
    const char* found = object.GetParameter(index);
    if (!found) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "no parameter at position %d", index);
    }
    *name = found;
    return Succeed();
}

// Writes value to an optional out.
template <class Out, class Value>
void Store(Out* out, Value value) noexcept
{
    if (out) {
        *out = value;
    }
}

}  // namespace kovra::capi

#endif
