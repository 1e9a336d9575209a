// The library as a whole: its version, the buffers it hands over, and the result codes.
#include <cstdlib>

#include "capi/calls.h"

extern "C" {

// Hands out the version string, frees buffers the library has allocated for the caller, and turns
// a result code into fixed English text. The result texts are string literals, so they must not be
// passed to kovra_free.
const char* KOVRA_CALL kovra_version(void)
{
    return KOVRA_VERSION_STRING;
}

void KOVRA_CALL kovra_free(void* buffer)
{
    // Has to match the std::malloc behind buffers such as the one from kovra_table_row_text; a
    // null buffer does nothing.
    std::free(buffer);
}

const char* KOVRA_CALL kovra_result_string(kovra_result result)
{
    switch (result) {
    case KOVRA_OK:
        return "success";
    case KOVRA_ERROR_HANDLE:
        return "null, destroyed or wrong-kind handle";
    case KOVRA_ERROR_ARGUMENT:
        return "invalid argument";
    case KOVRA_ERROR_NOT_FOUND:
        return "not found";
    case KOVRA_ERROR_EXISTS:
        return "already exists";
    case KOVRA_ERROR_FILE:
        return "file error";
    case KOVRA_ERROR_STATE:
        return "not possible in the object's state";
    case KOVRA_ERROR_MEMORY:
        return "out of memory";
    case KOVRA_ERROR_INTERNAL:
        return "internal error";
    // A C caller can pass a number outside the listed codes, and still gets a text instead of
    // null.
    default:
        return "unknown result code";
    }
}

}
