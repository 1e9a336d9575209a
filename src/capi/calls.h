#ifndef KOVRA_CAPI_CALLS_H
#define KOVRA_CAPI_CALLS_H

// What every function of the C interface shares: the result codes with the calling
// thread's message, and the guard that keeps exceptions inside the library.

#include <new>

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

// Runs the body of one C function: no exception leaves it, and the paths it hands
// the classes are taken as UTF-8.
template <class Body>
kovra_result Run(const char* function, Body&& body) noexcept
{
    const platform::Utf8Paths utf8Paths;
    BeginCall(function);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    } catch (...) {
        return Fail(KOVRA_ERROR_MEMORY, "the library could not finish the call");
    }
}

// The parameter count of a component or condition (null when its handle named none).
template <class Object>
kovra_result ParameterCount(const Object* object, const char* kind, int* count)
{
    if (!object) {
        return BadHandle(kind);
    }
    if (!count) {
        return NullArgument("count");
    }
    *count = object->GetParameterCount();
    return Succeed();
}

// The name of a component's or condition's parameter at index (object null as above).
template <class Object>
kovra_result ParameterName(const Object* object, const char* kind, int index, const char** name)
{
    if (!object) {
        return BadHandle(kind);
    }
    if (!name) {
        return NullArgument("name");
    }
    const char* found = object->GetParameter(index);
    if (!found) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "no parameter at position %d", index);
    }
    *name = found;
    return Succeed();
}

}  // namespace kovra::capi

#endif
