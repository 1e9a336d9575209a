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

template <typename InRun>
void TrimTrailing(char* text, InRun inRun)
{
    if (!text || !*text) {
        return;
    }
    if constexpr (platform::kEveryByteIsACharacter) {
        // No byte can be a trail byte, so the run is found from the end, without a walk
        // from the start.
        char* end = text + std::strlen(text);
        while (end > text && inRun(end[-1])) {
            --end;
        }
        *end = '\0';
    } else {
        // Only a walk from the start tells lead bytes from trail bytes.
        char* runStart = nullptr;
        for (char* p = text; *p; p = const_cast<char*>(platform::NextCharacter(p))) {
            if (!inRun(*p)) {
                runStart = nullptr;
            } else if (!runStart) {
                runStart = p;
            }
        }
        if (runStart) {
            *runStart = '\0';
        }
    }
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

}  // namespace kovra::detail
