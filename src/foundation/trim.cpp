#include "foundation/trim.h"

#include <cstring>

#include "platform/c_locale.h"
#include "platform/mbcs.h"

namespace kovra::detail {
namespace {

struct InWhiteSpace {
    bool operator()(char c) const { return platform::IsSpace(static_cast<unsigned char>(c)); }
};

struct IsChar {
    char wanted;
    bool operator()(char c) const { return c == wanted; }
};

template <typename InRun>
void TrimLeading(char* text, InRun inRun)
{
    if (!text || !*text || !inRun(*text)) {
        return;
    }
    const char* p = text;
    while (*p && inRun(*p)) {
        p = platform::NextCharacter(p);
    }
    std::memmove(text, p, std::strlen(p) + 1);
}

// Where the run of inRun characters that ends at last begins (last when there is
// none), for the characters from first up to last.
template <typename InRun>
const char* TrailingRunStart(const char* first, const char* last, InRun inRun)
{
    if constexpr (platform::kEveryByteIsACharacter) {
        // No byte can be a trail byte, so the run is found from the end, without a walk
        // from the start.
        while (last > first && inRun(last[-1])) {
            --last;
        }
        return last;
    } else {
        // Only a walk from the start tells lead bytes from trail bytes.
        const char* runStart = nullptr;
        for (const char* p = first; p < last; p = platform::NextCharacter(p)) {
            if (!inRun(*p)) {
                runStart = nullptr;
            } else if (!runStart) {
                runStart = p;
            }
        }
        return runStart ? runStart : last;
    }
}

template <typename InRun>
void TrimTrailing(char* text, InRun inRun)
{
    if (!text || !*text) {
        return;
    }
    const char* end = text + std::strlen(text);
    text[TrailingRunStart(text, end, inRun) - text] = '\0';
}

}  // namespace

void TrimLeadingWhiteSpace(char* text) { TrimLeading(text, InWhiteSpace{}); }
void TrimTrailingWhiteSpace(char* text) { TrimTrailing(text, InWhiteSpace{}); }
void TrimLeadingChar(char* text, char c) { TrimLeading(text, IsChar{c}); }
void TrimTrailingChar(char* text, char c) { TrimTrailing(text, IsChar{c}); }

void TrimWhiteSpace(char* text)
{
    TrimLeadingWhiteSpace(text);
    TrimTrailingWhiteSpace(text);
}

void TrimChar(char* text, char c)
{
    TrimLeadingChar(text, c);
    TrimTrailingChar(text, c);
}

void TrimWhiteSpace(const char* text, std::size_t& begin, std::size_t& end)
{
    while (begin < end && InWhiteSpace{}(text[begin])) {
        ++begin;  // white space bytes are characters of their own
    }
    const char* last = TrailingRunStart(text + begin, text + end, InWhiteSpace{});
    end = static_cast<std::size_t>(last - text);
}

}  // namespace kovra::detail
