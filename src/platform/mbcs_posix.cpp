#include "platform/mbcs.h"

#if !defined(_WIN32)

namespace kovra::platform {

// No ANSI code pages here: every byte is a character, as under a single-byte code page.
const char* NextCharacter(const char* p)
{
    return p + 1;
}

}  // namespace kovra::platform

#endif
