#ifndef KOVRA_PLATFORM_C_LOCALE_H
#define KOVRA_PLATFORM_C_LOCALE_H

// Character classes of the C locale, fixed whatever locale the host has set.

namespace kovra::platform {

// isspace in the C locale: the bytes 0x09-0x0D and 0x20, no byte from 0x80 up.
constexpr bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace kovra::platform

#endif
