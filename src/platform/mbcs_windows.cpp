#include "platform/mbcs.h"

#if defined(_WIN32)

#include <mbctype.h>
#include <mbstring.h>

namespace kovra::platform {

// The C runtime knows the lead bytes of the multibyte code page, which is the system's
// ANSI code page from program start on. Some runtimes step a lead byte together with
// the terminator after it; that lone lead byte is a character by itself here, so no
// caller ever walks past the end of its text.
const char* NextCharacter(const char* p)
{
    const auto* at = reinterpret_cast<const unsigned char*>(p);
    const auto* next = reinterpret_cast<const char*>(_mbsinc(at));
    if (next > p + 1 && p[1] == '\0')
        return p + 1;
    return next;
}

const char* NextCharacter(const char* p, const char* end)
{
    return p + 1 < end && _ismbblead(static_cast<unsigned char>(*p)) ? p + 2 : p + 1;
}

}  // namespace kovra::platform

#endif
