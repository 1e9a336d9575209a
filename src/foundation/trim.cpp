/*
 * Applies the view trims to writable buffers, moving the kept bytes to the front.
 */
#include "foundation/trim.h"

#include <cstring>

namespace kovra::detail {

void trim_steps::Keep(char* text, std::string_view kept)
{
    if (kept.data() != text) {
        // The kept part lies inside text, so the two ranges can overlap.
        std::memmove(text, kept.data(), kept.size());
    }
    text[kept.size()] = '\0';
}

void TrimWhiteSpace(char* text) { trim_steps::TrimInPlace(text, TrimmedWhiteSpace); }

void TrimChar(char* text, char c)
{
    trim_steps::TrimInPlace(text, [c](std::string_view t) { return TrimmedChar(t, c); });
}

}  // namespace kovra::detail
