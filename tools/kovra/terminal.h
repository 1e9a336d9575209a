#ifndef KOVRA_TOOL_TERMINAL_H
#define KOVRA_TOOL_TERMINAL_H

// What the tool's output streams are: a terminal, and whether it takes colour.

#include <cstdio>
#include <string>

namespace kovra_tool {

// Whether the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// Whether to colour what goes to the stream: a terminal, NO_COLOR unset or empty and
// TERM not "dumb". Never on Windows, whose console shows the escapes as text unless a
// program switches it over.
bool WantsColour(std::FILE* stream);

// The text between the escapes of an SGR colour (such as "1;31" for bold red), or the
// text alone without colour.
std::string Coloured(const std::string& text, const char* sgr, bool colour);

}  // namespace kovra_tool

#endif
