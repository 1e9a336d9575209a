/*
 * Asks the C runtime whether a stream is a terminal, and decides on colour from that answer and
 * the environment.
 */
#include "terminal.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kovra_tool {

bool IsTerminal(std::FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool WantsColour(std::FILE* stream)
{
#ifdef _WIN32
    (void)stream;
    return false;
#else
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    // NO_COLOR counts only when it holds text, so NO_COLOR="" leaves colour on, as an unset TERM
    // does.
    return IsTerminal(stream) && !(noColour && *noColour) && !(term && std::strcmp(term, "dumb") == 0);
#endif
}

std::string Coloured(const std::string& text, const char* sgr, bool colour)
{
    return colour ? "\x1b[" + std::string(sgr) + "m" + text + "\x1b[0m" : text;
}

}  // namespace kovra_tool
