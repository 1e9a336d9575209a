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
void Keep(char* text, std::string_view kept)
{
    if (kept.data() != text) {
        std::memmove(text, kept.data(), kept.size());
    }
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

std::string_view TrimmedWhiteSpace(std::string_view text)
{
    return TrimmedTrailing(TrimmedLeading(text, InWhiteSpace{}), InWhiteSpace{});
}

std::string_view TrimmedChar(std::string_view text, char c)
{
    return TrimmedTrailing(TrimmedLeading(text, IsChar{c}), IsChar{c});
}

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

void TrimWhiteSpace(const char* text, std::size_t& begin, std::size_t& end)
{
    const std::string_view kept = TrimmedWhiteSpace(std::string_view(text + begin, end - begin));
    begin = static_cast<std::size_t>(kept.data() - text);
    end = begin + kept.size();
}

}  // namespace kovra::detail
