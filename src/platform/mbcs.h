#ifndef KOVRA_PLATFORM_MBCS_H
#define KOVRA_PLATFORM_MBCS_H

// Steps through a text one character of the system's ANSI code page at a time.

namespace kovra::platform {

// The start of the character after the one at p (p must not stand on the terminator).
// A lead byte followed by the terminator is a character by itself. Under a single-byte
// code page, and on systems without ANSI code pages, this is p + 1.
// The same for a text that ends at end instead of a terminator (p < end): a lead byte
// as the last byte is a character by itself.
#if defined(_WIN32)
constexpr bool kEveryByteIsACharacter = false;
const char* NextCharacter(const char* p);
const char* NextCharacter(const char* p, const char* end);
#else
// No ANSI code pages here: every byte is a character, as under a single-byte code page.
// Inline, as the trimming helpers take this step for every byte they look at.
constexpr bool kEveryByteIsACharacter = true;
inline const char* NextCharacter(const char* p)
{
    return p + 1;
}
inline const char* NextCharacter(const char* p, const char*)
{
    return p + 1;
}
#endif

}  // namespace kovra::platform

#endif
