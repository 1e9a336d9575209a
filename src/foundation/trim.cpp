/*
 * Trims writable texts in place by running the view trimmings over them and writing the part left
 * back to the start. The exported functions differ only in the trimming they hand to TrimInPlace,
 * which leaves null and empty texts untouched.
 */
#include "foundation/trim.h"

#include <cstring>

namespace kovra::detail {
namespace {

using trim_steps::InWhiteSpace;
using trim_steps::IsChar;
using trim_steps::TrimmedLeading;
using trim_steps::TrimmedTrailing;

// Puts what a trimming of the view over text left back into text.
void Keep(char* text, std::string_view kept)
{
    // After a leading trim the view starts further on, at text + 2 for "  ab", and may overlap its
    // target, hence memmove.
    if (kept.data() != text) {
        std::memmove(text, kept.data(), kept.size());
    }
    // The kept part is never longer than the text, so this stays within the old terminator.
    text[kept.size()] = '\0';
}

template <typename Trim>
void TrimInPlace(char* text, Trim trim)
{
    if (text && *text) {
        Keep(text, trim(std::string_view(text)));
    }
}

}  // namespace

void TrimLeadingWhiteSpace(char* text)
{
    TrimInPlace(text, [](std::string_view t) { return TrimmedLeading(t, InWhiteSpace{}); });
}

void TrimTrailingWhiteSpace(char* text)
{
    TrimInPlace(text, [](std::string_view t) { return TrimmedTrailing(t, InWhiteSpace{}); });
}

void TrimLeadingChar(char* text, char c)
{
    TrimInPlace(text, [c](std::string_view t) { return TrimmedLeading(t, IsChar{c}); });
}

void TrimTrailingChar(char* text, char c)
{
    TrimInPlace(text, [c](std::string_view t) { return TrimmedTrailing(t, IsChar{c}); });
}

void TrimWhiteSpace(char* text) { TrimInPlace(text, TrimmedWhiteSpace); }

void TrimChar(char* text, char c)
{
    TrimInPlace(text, [c](std::string_view t) { return TrimmedChar(t, c); });
}

}  // namespace kovra::detail
