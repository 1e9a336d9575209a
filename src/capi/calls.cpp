/*
 * Keeps, for each thread, the name of the running C function and one message buffer. BeginCall
 * sets the name first, then the body ends in Succeed, which empties the buffer, or in a failure
 * function, and those end in Report through FailFormat. kovra_last_error hands out that same
 * buffer.
 */
#include "capi/calls.h"

#include <cstdarg>
#include <cstdio>

namespace kovra::capi {
namespace {

// Fixed-size and trivially destructible: reporting a failure never allocates, and a
// message longer than the buffer is cut, never overflowed.
thread_local char t_message[1024];
// Only the pointer is kept, so the name must outlive the call; __func__ does, being static.
thread_local const char* t_function = "kovra";

kovra_result Report(kovra_result code, const char* format, std::va_list arguments) noexcept
{
    // snprintf gives the length it wanted, so a prefix that filled the buffer skips the rest.
    // "kovra_component_name: " takes 22 bytes and leaves 1002.
    const int prefix = std::snprintf(t_message, sizeof t_message, "%s: ", t_function);
    if (prefix >= 0 && static_cast<std::size_t>(prefix) < sizeof t_message) {
        std::vsnprintf(t_message + prefix, sizeof t_message - static_cast<std::size_t>(prefix), format, arguments);
    }
    return code;
}

}  // namespace

void BeginCall(const char* function) noexcept
{
    t_function = function;
}

kovra_result Succeed() noexcept
{
    t_message[0] = '\0';
    return KOVRA_OK;
}

kovra_result Fail(kovra_result code, const char* message) noexcept
{
    // Passed through "%s", so a percent sign in the message is not read as a format.
    return FailFormat(code, "%s", message);
}

kovra_result FailFormat(kovra_result code, const char* format, ...) noexcept
{
    std::va_list arguments;
    va_start(arguments, format);
    Report(code, format, arguments);
    va_end(arguments);
    return code;
}

kovra_result FileFailure(const char* action, const char* path, const char* reason) noexcept
{
    if (reason && *reason) {
        return FailFormat(KOVRA_ERROR_FILE, "cannot %s '%s': %s", action, path, reason);
    }
    return FailFormat(KOVRA_ERROR_FILE, "cannot %s '%s'", action, path);
}

kovra_result BadHandle(const char* argument) noexcept
{
    return FailFormat(KOVRA_ERROR_HANDLE, "%s is null, destroyed or not a handle of that kind", argument);
}

kovra_result NullArgument(const char* argument) noexcept
{
    return FailFormat(KOVRA_ERROR_ARGUMENT, "%s must not be null", argument);
}

kovra_result OutOfMemory() noexcept
{
    return Fail(KOVRA_ERROR_MEMORY, "out of memory");
}

kovra_result InternalError() noexcept
{
    return Fail(KOVRA_ERROR_INTERNAL, "the library could not finish the call");
}

}  // namespace kovra::capi

extern "C" {

const char* KOVRA_CALL kovra_last_error(void)
{
    return kovra::capi::t_message;
}

}
