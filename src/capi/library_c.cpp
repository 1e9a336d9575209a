// The library as a whole: its version and the buffers it hands over.
#include <cstdlib>

#include "capi/calls.h"

extern "C" {

const char* KOVRA_CALL kovra_version(void)
{
    return KOVRA_VERSION_STRING;
}

void KOVRA_CALL kovra_free(void* buffer)
{
    std::free(buffer);
}

}
