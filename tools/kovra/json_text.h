#ifndef KOVRA_TOOL_JSON_TEXT_H
#define KOVRA_TOOL_JSON_TEXT_H

// Texts as JSON strings.

#include <string>

namespace kovra_tool {

// A JSON string: quotes, backslashes and control characters escaped. Text that is
// UTF-8 passes as it is when utf8 is set; otherwise every byte from 0x7F up is written
// as \u00XX, that is read as Latin-1, so the output is ASCII. Null gives null.
std::string JsonString(const char* text, bool utf8 = false);
std::string JsonString(const std::string& text, bool utf8 = false);

}  // namespace kovra_tool

#endif
