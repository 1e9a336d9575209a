#ifndef KOVRA_FOUNDATION_TRIM_H
#define KOVRA_FOUNDATION_TRIM_H

// Shorten a text by runs at its ends: in place for a writable zero-terminated text, or
// by moving the ends of a view. Null texts are accepted and left alone. Characters
// follow the ANSI code page, so a trail byte is never taken for white space or for c.

#include <string_view>

#include "platform/c_locale.h"
#include "platform/mbcs.h"

namespace kovra::detail {

void TrimWhiteSpace(char* text);
void TrimChar(char* text, char c);

// The runs at either end of a view, shared by both forms. Inline, as readers trim
// every field they split.
namespace trim_steps {

struct InWhiteSpace {
    bool operator()(char c) const { return platform::IsSpace(static_cast<unsigned char>(c)); }
};

struct IsChar {
    char wanted;
    bool operator()(char c) const { return c == wanted; }
};

template <typename InRun>
std::string_view TrimmedLeading(std::string_view text, InRun inRun)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && inRun(*p)) {
        p = platform::NextCharacter(p, end);
    }
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

template <typename InRun>
std::string_view TrimmedTrailing(std::string_view text, InRun inRun)
{
    const char* const begin = text.data();
    const char* end = begin + text.size();
    if constexpr (platform::kEveryByteIsACharacter) {
        // No byte can be a trail byte, so the run is found from the end, without a walk
        // from the start.
        while (end > begin && inRun(end[-1])) {
            --end;
        }
    } else {
        // Only a walk from the start tells lead bytes from trail bytes.
        const char* runStart = nullptr;
        for (const char* p = begin; p < end; p = platform::NextCharacter(p, end)) {
            if (!inRun(*p)) {
                runStart = nullptr;
            } else if (!runStart) {
                runStart = p;
            }
        }
        if (runStart) {
            end = runStart;
        }
    }
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Puts what a trimming of the view over text left back into text.
void Keep(char* text, std::string_view kept);

template <typename Trim>
void TrimInPlace(char* text, Trim trim)
{
    if (text && *text) {
        Keep(text, trim(std::string_view(text)));
    }
}

}  // namespace trim_steps

// The one-sided forms, inline: the library's readers use only the two above, so these
// cost what ships nothing.
inline void TrimLeadingWhiteSpace(char* text)
{
    using namespace trim_steps;
    TrimInPlace(text, [](std::string_view t) { return TrimmedLeading(t, InWhiteSpace{}); });
}

inline void TrimTrailingWhiteSpace(char* text)
{
    using namespace trim_steps;
    TrimInPlace(text, [](std::string_view t) { return TrimmedTrailing(t, InWhiteSpace{}); });
}

inline void TrimLeadingChar(char* text, char c)
{
    using namespace trim_steps;
    TrimInPlace(text, [c](std::string_view t) { return TrimmedLeading(t, IsChar{c}); });
}

inline void TrimTrailingChar(char* text, char c)
{
    using namespace trim_steps;
    TrimInPlace(text, [c](std::string_view t) { return TrimmedTrailing(t, IsChar{c}); });
}

// The part of text that TrimWhiteSpace and TrimChar would leave.
inline std::string_view TrimmedWhiteSpace(std::string_view text)
{
    using namespace trim_steps;
    return TrimmedTrailing(TrimmedLeading(text, InWhiteSpace{}), InWhiteSpace{});
}

inline std::string_view TrimmedChar(std::string_view text, char c)
{
    using namespace trim_steps;
    return TrimmedTrailing(TrimmedLeading(text, IsChar{c}), IsChar{c});
}

}  // namespace kovra::detail

#endif
